// plainwindow.exe: a top-level window titled "Kelvora plain window" that is shown, and so
// activated, at start and does nothing else: no hook, no dialog, no input handling of
// its own. It stands in for kvor.exe where only the showing of a window at start-up
// matters (see tests/triggers/key_loss_e2e.py).
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = "KelvoraPlainWindow";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    HWND wnd = CreateWindowExA(0, wc.lpszClassName, "Kelvora plain window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60,
                               300, 200, nullptr, nullptr, instance, nullptr);
    if (!wnd)
        return 1;

    // WM_CLOSE (wintool close) destroys the window; the loop ends once it is gone.
    MSG msg;
    while (IsWindow(wnd) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
