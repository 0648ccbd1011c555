/*
 * Records calls to four exported hook functions in one shared list, so a test can check which ran,
 * in what order and with what arguments. UseFakeHook empties that list and points g_hookModule at
 * the running executable, where these exports can be looked up by name; UseNoHook empties it and
 * leaves the module null.
 */
#include "tests/triggers/FakeHook.h"

#include <type_traits>

#include "app/CKelApp.h"
#include "hook/HookExports.h"

namespace kelvora_test {

std::vector<HookCall>& HookCalls()
{
    static std::vector<HookCall> calls;
    return calls;
}

void UseFakeHook()
{
    HookCalls().clear();
    // A null name yields the process's executable without adding a reference, so the handle must
    // not be freed.
    g_hookModule = GetModuleHandleA(nullptr);
}

void UseNoHook()
{
    HookCalls().clear();
    g_hookModule = nullptr;
}

std::string Describe(const std::vector<HookCall>& calls)
{
    std::string text;
    for (const HookCall& call : calls) {
        text += call.name + "(";
        for (size_t i = 0; i < call.args.size(); ++i)
            text += (i ? ", " : "") + std::to_string(call.args[i]);
        // The trailing space stays in the result: one detachEdit call gives "detachEdit() ".
        text += ") ";
    }
    return text.empty() ? "no calls" : text;
}

} // namespace kelvora_test

using kelvora_test::HookCalls;

extern "C" {

__declspec(dllexport) void __cdecl attachEdit(HWND wnd)
{
    // Window handles carry only 32 significant bits, so the narrowing loses nothing on 64-bit
    // Windows.
    HookCalls().push_back({"attachEdit", {static_cast<DWORD>(HandleToLong(wnd))}});
}

__declspec(dllexport) void __cdecl detachEdit()
{
    HookCalls().push_back({"detachEdit", {}});
}

__declspec(dllexport) void __cdecl attachKeyCapture(HWND wnd, UINT keyCode, DWORD shift, DWORD ctrl, DWORD alt,
                                                    UINT stopKeyCode, DWORD stopShift, DWORD stopCtrl, DWORD stopAlt)
{
    HookCalls().push_back({"attachKeyCapture", {static_cast<DWORD>(HandleToLong(wnd)), keyCode, shift, ctrl, alt,
                                                stopKeyCode, stopShift, stopCtrl, stopAlt}});
}

__declspec(dllexport) void __cdecl detachKeyCapture()
{
    HookCalls().push_back({"detachKeyCapture", {}});
}

} // extern "C"

// The stand-ins must have the signatures the program binds.
static_assert(std::is_same<decltype(&attachEdit), AttachEditFn>::value, "attachEdit");
// C export names carry no parameter types, so a lookup by name cannot detect a mismatch.
static_assert(std::is_same<decltype(&detachEdit), DetachEditFn>::value, "detachEdit");
static_assert(std::is_same<decltype(&attachKeyCapture), AttachKeyCaptureFn>::value, "attachKeyCapture");
static_assert(std::is_same<decltype(&detachKeyCapture), DetachKeyCaptureFn>::value, "detachKeyCapture");
