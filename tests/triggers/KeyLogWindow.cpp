// keylog.exe: a plain top-level window titled "Kelvora key log" that appends every
// key message it receives to the file named on its command line, one line each:
// "down <vk>", "up <vk>", "sysdown <vk>", "sysup <vk>". The end-to-end tests give
// it the focus and check which keys got through the hook.
#include <windows.h>

#include <cstdio>

namespace {

FILE* g_log = nullptr;

void Log(const char* what, WPARAM vk)
{
    if (!g_log)
        return;
    std::fprintf(g_log, "%s %u\n", what, static_cast<unsigned>(vk));
    std::fflush(g_log);
}

LRESULT CALLBACK KeyLogProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        Log("down", wParam);
        return 0;
    case WM_KEYUP:
        Log("up", wParam);
        return 0;
    case WM_SYSKEYDOWN:
        Log("sysdown", wParam);
        return 0;
    case WM_SYSKEYUP:
        Log("sysup", wParam);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(wnd, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    g_log = std::fopen(commandLine, "a");
    if (!g_log)
        return 1;

    WNDCLASSA wc = {};
    wc.lpfnWndProc = KeyLogProc;
    wc.hInstance = instance;
    wc.lpszClassName = "KelvoraKeyLog";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    HWND wnd = CreateWindowExA(0, wc.lpszClassName, "Kelvora key log", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               560, 420, 400, 250, nullptr, nullptr, instance, nullptr);
    if (!wnd)
        return 1;
    SetForegroundWindow(wnd);
    SetFocus(wnd);
    Log("ready", 0);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    std::fclose(g_log);
    return 0;
}
