#include "triggers/HookCalls.h"

#include "app/CKelApp.h"

namespace {

template <typename Function>
Function FindHookExport(const char* name)
{
    if (!g_hookModule)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(g_hookModule, name)));
}

// The exports take 32-bit words; a window handle travels as its 32-bit value,
// which is all of it on both targets.
using HandleExport = void(__cdecl*)(DWORD wnd);
using PlainExport = void(__cdecl*)();
using KeyCaptureExport = void(__cdecl*)(DWORD wnd, DWORD keyCode, DWORD shift, DWORD ctrl, DWORD alt,
                                        DWORD stopKeyCode, DWORD stopShift, DWORD stopCtrl, DWORD stopAlt);

DWORD HandleWord(HWND wnd)
{
    return static_cast<DWORD>(HandleToLong(wnd));
}

} // namespace

void HookAttachEdit(HWND wnd)
{
    if (auto attachEdit = FindHookExport<HandleExport>("attachEdit"))
        attachEdit(HandleWord(wnd));
}

void HookDetachEdit()
{
    if (auto detachEdit = FindHookExport<PlainExport>("detachEdit"))
        detachEdit();
}

void HookAttachKeyCapture(HWND wnd, UINT keyCode, DWORD shift, DWORD ctrl, DWORD alt,
                          UINT stopKeyCode, DWORD stopShift, DWORD stopCtrl, DWORD stopAlt)
{
    if (auto attachKeyCapture = FindHookExport<KeyCaptureExport>("attachKeyCapture"))
        attachKeyCapture(HandleWord(wnd), keyCode, shift, ctrl, alt, stopKeyCode, stopShift, stopCtrl, stopAlt);
}

void HookDetachKeyCapture()
{
    if (auto detachKeyCapture = FindHookExport<PlainExport>("detachKeyCapture"))
        detachKeyCapture();
}
