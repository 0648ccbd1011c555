// The key trigger's calls into hook.dll. Each export is looked up by name in
// g_hookModule right before its call and the call is skipped when the library
// lacks it, so a missing export only switches its feature off.
#pragma once

#include <windows.h>

// Key entry: every keystroke is swallowed and each key release reaches wnd as WM_HOOK_KEY.
void HookAttachEdit(HWND wnd);
void HookDetachEdit();

// Key capture: the release of the start combination posts WM_CAPTURE_NOW to wnd,
// that of the stop combination WM_STOP_SESSION; both are swallowed.
void HookAttachKeyCapture(HWND wnd, UINT keyCode, DWORD shift, DWORD ctrl, DWORD alt,
                          UINT stopKeyCode, DWORD stopShift, DWORD stopCtrl, DWORD stopAlt);
void HookDetachKeyCapture();
