#include "app/RunningProgram.h"

#include <vector>

namespace {

const char kShowRunningName[] = "Trevalt.Kelvora.ShowRunning";
const char kMainWindowMark[] = "Trevalt.Kelvora.MainWindow";

// How long a second start waits for each marked window's answer: a window of another
// program may answer late or never.
const UINT kAnswerTimeoutMs = 2000;

BOOL CALLBACK CollectMarks(HWND window, LPARAM found)
{
    if (GetPropA(window, kMainWindowMark) != nullptr)
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

// Every window on this desktop that carries the mark, front to back.
std::vector<HWND> MarkedWindows()
{
    std::vector<HWND> marked;
    EnumWindows(CollectMarks, reinterpret_cast<LPARAM>(&marked));
    return marked;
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
    const std::vector<HWND> marked = MarkedWindows();
    return marked.empty() ? nullptr : marked.front();
}

bool ShowRunningProgram()
{
    const UINT message = ShowRunningMessage();
    if (message == 0)
        return false;
    for (HWND window : MarkedWindows()) {
        DWORD process = 0;
        if (GetWindowThreadProcessId(window, &process) == 0)
            continue;
        // The user started this process, so it may hand the foreground on.
        AllowSetForegroundWindow(process);
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutA(window, message, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &answer) != 0
            && static_cast<LRESULT>(answer) == kShowRunningAnswer)
            return true;
    }
    return false;
}
