/*
 * Wraps the hook's exports in plain functions, as attach and detach pairs for key entry and key
 * capture. Nothing is returned, so a caller cannot tell a skipped call from a completed one.
 */
#include "triggers/HookCalls.h"

#include "app/CKelApp.h"

void HookAttachEdit(HWND wnd)
{
    if (auto attachEdit = FindHookExport<AttachEditFn>("attachEdit"))
        attachEdit(wnd);
}

void HookDetachEdit()
{
    if (auto detachEdit = FindHookExport<DetachEditFn>("detachEdit"))
        detachEdit();
}

void HookAttachKeyCapture(HWND wnd, UINT keyCode, DWORD shift, DWORD ctrl, DWORD alt,
                          UINT stopKeyCode, DWORD stopShift, DWORD stopCtrl, DWORD stopAlt)
{
    // The compiler cannot check the name against the function type.
    if (auto attachKeyCapture = FindHookExport<AttachKeyCaptureFn>("attachKeyCapture"))
        attachKeyCapture(wnd, keyCode, shift, ctrl, alt, stopKeyCode, stopShift, stopCtrl, stopAlt);
}

void HookDetachKeyCapture()
{
    if (auto detachKeyCapture = FindHookExport<DetachKeyCaptureFn>("detachKeyCapture"))
        detachKeyCapture();
}
