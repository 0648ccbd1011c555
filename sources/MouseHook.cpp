#include "sources/MouseHook.h"

#include "app/CKelApp.h"

namespace {

// The exports take 32-bit words; a window handle travels as its 32-bit value,
// which is all of it on both targets.
using HandleExport = void(__cdecl*)(DWORD wnd);
using PlainExport = void(__cdecl*)();

template <typename Function>
Function FindHookExport(const char* name)
{
    if (!g_hookModule)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(g_hookModule, name)));
}

} // namespace

BOOL HookAttachWnd(HWND wnd)
{
    auto attachWnd = FindHookExport<HandleExport>("attachWnd");
    if (!attachWnd)
        return FALSE;
    attachWnd(static_cast<DWORD>(HandleToLong(wnd)));
    return TRUE;
}

void HookDetachWnd()
{
    if (auto detachWnd = FindHookExport<PlainExport>("detachWnd"))
        detachWnd();
}
