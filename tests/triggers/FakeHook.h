// A stand-in for hook.dll inside the test program: the test executable exports
// the four key functions under their names, and g_hookModule points at the
// executable, so the code under test finds them exactly as it finds the real
// ones. Each call is recorded with its 32-bit arguments.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kelvora_test {

struct HookCall {
    std::string name;
    std::vector<DWORD> args;
};

std::vector<HookCall>& HookCalls();

// Points g_hookModule at the fake exports (or at nothing) and forgets earlier calls.
// With no module GetProcAddress searches the program itself, where the fakes are, so a
// look-up that does not skip the missing library calls them and the call is recorded.
void UseFakeHook();
void UseNoHook();

std::string Describe(const std::vector<HookCall>& calls);

} // namespace kelvora_test
