// A stand-in for hook.dll's mouse exports inside the test program: the executable
// exports attachWnd and detachWnd, and g_hookModule points at it, so the sources
// find them by name exactly as they find the real ones. Calls are recorded.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kelvora_test {

// "attachWnd(<handle>)" or "detachWnd()", in call order.
std::vector<std::string>& MouseHookCalls();
// Points g_hookModule at the fake exports (or at nothing) and forgets earlier calls.
// With no module GetProcAddress searches the program itself, where the fakes are, so a
// look-up that does not skip the missing library calls them and the call is recorded.
void UseFakeMouseHook();
void UseNoMouseHook();
std::string AttachCall(HWND wnd);

} // namespace kelvora_test
