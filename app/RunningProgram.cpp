#include "app/RunningProgram.h"

namespace {

const char kShowRunningName[] = "Trevalt.Kelvora.ShowRunning";
const char kMainWindowMark[] = "Trevalt.Kelvora.MainWindow";

// How long a second start waits for the running program's answer.
const UINT kAnswerTimeoutMs = 5000;

BOOL CALLBACK FindMark(HWND window, LPARAM found)
{
    if (GetPropA(window, kMainWindowMark) == nullptr)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

} // namespace

UINT ShowRunningMessage()
{
    static const UINT message = RegisterWindowMessageA(kShowRunningName);
    return message;
}

void MarkMainWindow(HWND window)
{
    SetPropA(window, kMainWindowMark, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(1)));
}

void UnmarkMainWindow(HWND window)
{
    RemovePropA(window, kMainWindowMark);
}

HWND FindMarkedMainWindow()
{
    HWND found = nullptr;
    EnumWindows(FindMark, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool ShowRunningProgram()
{
    const HWND running = FindMarkedMainWindow();
    const UINT message = ShowRunningMessage();
    if (running == nullptr || message == 0)
        return false;
    DWORD process = 0;
    GetWindowThreadProcessId(running, &process);
    // The user started this process, so it may hand the foreground on.
    AllowSetForegroundWindow(process);
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(running, message, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &answer) != 0
           && answer != 0;
}
