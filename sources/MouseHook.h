// The capture sources' calls into hook.dll. Each export is looked up by name in
// g_hookModule right before its call, and the call is skipped when the library
// lacks it.
#pragma once

#include <windows.h>

// From now on the mouse hook swallows pointer moves and button presses and
// releases and posts them to wnd. FALSE when the export is missing (nothing armed).
BOOL HookAttachWnd(HWND wnd);
// Ends the mouse notices.
void HookDetachWnd();
