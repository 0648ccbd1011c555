/*
 * Runs capture executors against a known screen. PatternScreen paints a position-coded picture
 * from its own thread, while SourceBed owns a hidden main window and the container shown above the
 * picture. Messages to the main window reach MainProc, which finds the bed through a global
 * pointer and passes them to the executor in what; a capture message runs CaptureStep, which
 * stores the resulting pixels. A test must set what before it captures and clear it before the
 * executor dies.
 */
#include "tests/sources/SourceBed.h"

#include "app/CWhatExecute.h"
#include "hook/HookMessages.h"
#include "resources/resource.h"
#include "sources/CAreaExecute.h"
#include "sources/CControlExecute.h"
#include "tests/tools/Pump.h"

namespace kelvora_test {

namespace {

const char kPatternClass[] = "KelvoraSourcesPattern";
const char kMainClass[] = "KelvoraSourcesMain";
// Lets the static window procedure find its bed, so only one bed can exist at a time.
SourceBed* g_bed = nullptr;

LRESULT CALLBACK PatternProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Claims the background as erased, so no other colour appears before the pattern is painted.
    if (msg == WM_ERASEBKGND)
        return 1;
    if (msg != WM_PAINT)
        return DefWindowProcA(wnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    std::vector<uint32_t> rows(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows[static_cast<size_t>(y) * w + x] = PatternPixel(x, y);
    BITMAPINFO info = {};
    info.bmiHeader = TopDown32(w, h);
    // The whole picture is sent each time, but the paint context clips it to the area that needs
    // repainting.
    SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, rows.data(), &info, DIB_RGB_COLORS);
    EndPaint(wnd, &ps);
    return 0;
}

} // namespace

// Red and green hold the low 8 bits of x and y, blue the next 4 bits of each, so colours are
// unique up to 4095. For (700, 500), which is 0x2BC and 0x1F4, the result is 0xBCF421.
uint32_t PatternPixel(int x, int y)
{
    return (static_cast<uint32_t>(x & 0xFF) << 16) | (static_cast<uint32_t>(y & 0xFF) << 8) |
           static_cast<uint32_t>(((x >> 8) & 0xF) << 4 | ((y >> 8) & 0xF));
}

PatternScreen::PatternScreen()
{
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_thread = std::thread([this, ready] { Run(ready); });
    WaitForSingleObject(ready, 10000);
    CloseHandle(ready);
    // The event only says that the window exists and has painted; the pixels may reach the screen
    // later, so two of them are polled.
    PumpUntil([] {
        const ScreenPixels s = GrabScreen();
        return s.at(700, 500) == PatternPixel(700, 500) && s.at(1000, 20) == PatternPixel(1000, 20);
    });
}

// A window gets its messages on the thread that created it and can be destroyed only there, so
// creation, message loop and cleanup all stay in this function.
void PatternScreen::Run(HANDLE ready)
{
    m_threadId = GetCurrentThreadId();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PatternProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kPatternClass;
    RegisterClassA(&wc);
    m_wnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPatternClass, "", WS_POPUP | WS_VISIBLE, 0, 0,
                            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                            wc.hInstance, nullptr);
    UpdateWindow(m_wnd);
    SetEvent(ready);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DestroyWindow(m_wnd);
    UnregisterClassA(kPatternClass, GetModuleHandleA(nullptr));
}

PatternScreen::~PatternScreen()
{
    // WM_QUIT makes GetMessageA return 0, which ends the loop in Run; the join then waits until
    // window and class are gone.
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
}

Image ImageOf(HBITMAP bitmap)
{
    Image image;
    image.pixels = ReadBitmapPixels(bitmap, &image.width, &image.height);
    return image;
}

SourceBed::SourceBed()
{
    g_bed = this;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kMainClass;
    RegisterClassA(&wc);
    // Hidden, as with "hide this window on capture".
    m_main = CreateWindowExA(0, kMainClass, "main", WS_OVERLAPPEDWINDOW, 600, 300, 300, 200, nullptr, nullptr,
                             wc.hInstance, nullptr);
    m_container = std::make_unique<CWizardContainerDlg>(mainCWnd());
    m_container->Create(IDD_WIZARD_CONTAINER, nullptr);
    m_container->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    PumpFor(50);
}

SourceBed::~SourceBed()
{
    // The container goes first because it was built on the main window.
    m_container.reset();
    DestroyWindow(m_main);
    UnregisterClassA(kMainClass, GetModuleHandleA(nullptr));
    g_bed = nullptr;
}

// Needs what to be set. A step without an image still counts in steps but adds nothing to images.
// The pixels are copied out before the local bitmap is destroyed.
bool SourceBed::CaptureStep()
{
    ++steps;
    CBitmap bitmap;
    CBitmap* image = what->Capture(&bitmap, m_container.get());
    if (!image)
        return false;
    images.push_back(ImageOf(*image));
    return true;
}

LRESULT CALLBACK SourceBed::MainProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!g_bed || !g_bed->what)
        return DefWindowProcA(wnd, msg, wParam, lParam);
    // The coordinates travel as 16-bit halves and may be negative, so they are sign-extended:
    // 0xFFF6 becomes -10 and not 65526.
    POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // Mouse notices need an area or a control executor; whatever is not an area executor is
    // handled as a control.
    auto* area = dynamic_cast<CAreaExecute*>(g_bed->what);
    auto* control = dynamic_cast<CControlExecute*>(g_bed->what);
    switch (msg) {
    case WM_CAPTURE_NOW:
        g_bed->CaptureStep();
        return 0;
    case WM_HOOK_BUTTONDOWN:
        area ? area->OnHookButtonDown(&pt) : control->OnHookButtonDown(&pt);
        return 0;
    case WM_HOOK_BUTTONUP:
        area ? area->OnHookButtonUp(&pt) : control->OnHookButtonUp(&pt);
        return 0;
    case WM_HOOK_MOUSEMOVE:
        area ? area->OnHookMove(&pt) : control->OnHookMove(&pt);
        return 0;
    default:
        return DefWindowProcA(wnd, msg, wParam, lParam);
    }
}

// Posts and returns at once, so the executor sees the notice only when the caller pumps messages.
void PostHookNotice(HWND wnd, UINT message, int x, int y)
{
    PostMessageA(wnd, message, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

} // namespace kelvora_test
