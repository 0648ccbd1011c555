// Bounded message pumping for tests: process what is pending instead of sleeping.
#pragma once
#include <windows.h>

#include <functional>

namespace kelvora_test {

// Dispatches this thread's messages until `done` returns true or `timeoutMs` passes.
// Returns the last result of `done`.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done())
            return true;
        const DWORD elapsed = GetTickCount() - start; // unsigned: safe across the wrap
        if (elapsed >= timeoutMs)
            return done();
        const DWORD left = timeoutMs - elapsed;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left < 20 ? left : 20, QS_ALLINPUT);
    }
}

// Dispatches this thread's messages for `ms` milliseconds.
inline void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

} // namespace kelvora_test
