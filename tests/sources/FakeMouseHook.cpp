/*
 * Records the calls made to the exported attachWnd and detachWnd as text in one list shared by the
 * whole program, which switching the fake on or off empties, so a test reads back just the calls
 * made since that switch.
 */
#include "tests/sources/FakeMouseHook.h"

#include "app/CKelApp.h"

namespace kelvora_test {

std::vector<std::string>& MouseHookCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void UseFakeMouseHook()
{
    MouseHookCalls().clear();
    g_hookModule = GetModuleHandleA(nullptr);
}

void UseNoMouseHook()
{
    MouseHookCalls().clear();
    g_hookModule = nullptr;
}

std::string AttachCall(HWND wnd)
{
    return "attachWnd(" + std::to_string(static_cast<DWORD>(HandleToLong(wnd))) + ")";
}

} // namespace kelvora_test

extern "C" {

__declspec(dllexport) void __cdecl attachWnd(DWORD wnd)
{
    kelvora_test::MouseHookCalls().push_back("attachWnd(" + std::to_string(wnd) + ")");
}

__declspec(dllexport) void __cdecl detachWnd()
{
    kelvora_test::MouseHookCalls().push_back("detachWnd()");
}

} // extern "C"
