// Helpers for tests that drive real windows under Wine: bounded message
// pumping and a watcher that records and closes message boxes.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

// Processes pending messages until the time is up.
void PumpFor(DWORD milliseconds);
// Processes messages until done() holds or the time is up; the last result.
template <class Done> bool PumpUntil(Done done, DWORD milliseconds = 3000)
{
    DWORD start = GetTickCount();
    while (!done())
    {
        if (GetTickCount() - start > milliseconds)
            return done();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

struct SeenBox
{
    std::string caption;
    std::string text;
    bool hasIcon = false;
    HWND owner = nullptr;
};

// While it lives, every message box that this thread shows is recorded and
// closed with its first button (a thread timer runs inside the box's loop).
class MessageBoxWatcher
{
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    const std::vector<SeenBox>& Boxes() const;
};
