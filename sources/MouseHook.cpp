/*
 * Wraps two optional library exports; only the attach call tells its caller whether the export was
 * found.
 */
#include "sources/MouseHook.h"

#include "app/CKelApp.h"

BOOL HookAttachWnd(HWND wnd)
{
    auto attachWnd = FindHookExport<AttachWndFn>("attachWnd");
    if (!attachWnd)
        return FALSE;
    attachWnd(wnd);
    return TRUE;
}

void HookDetachWnd()
{
    if (auto detachWnd = FindHookExport<DetachWndFn>("detachWnd"))
        detachWnd();
}
