#pragma once
// Screen helpers for the Win32-side tests: a top-most window showing a known
// pattern, bounded message pumping, and 32-bit pixel read-back of bitmaps.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace testscreen {

// Processes pending messages until done() holds or timeoutMs passes.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (done()) return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(20, timeoutMs - elapsed), QS_ALLINPUT);
    }
}

// The colour of pattern pixel (x, y): every channel varies, so any shift or flip shows.
inline COLORREF PatternColour(int x, int y)
{
    return RGB((x * 37 + 5) & 0xFF, (y * 53 + 9) & 0xFF, ((x ^ y) * 29) & 0xFF);
}

inline uint32_t AsPixel(COLORREF c)
{
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// 0x00RRGGBB pixels of a bitmap, top row first, read at 32 bits.
inline std::vector<uint32_t> ReadPixels(HBITMAP bitmap, int* width = nullptr, int* height = nullptr)
{
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    if (width) *width = info.bmWidth;
    if (height) *height = info.bmHeight;
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = info.bmWidth;
    h.biHeight = -info.bmHeight;
    h.biPlanes = 1;
    h.biBitCount = 32;
    std::vector<uint32_t> pixels(size_t(info.bmWidth) * info.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (auto& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// A top-most borderless window at a fixed screen rectangle that paints a pattern:
// the pattern colours, or one solid colour.
class PatternWindow {
public:
    PatternWindow(int x, int y, int width, int height, COLORREF solid = CLR_INVALID)
        : m_width(width), m_height(height), m_solid(solid)
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "KelvoraTestPattern";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        RegisterClass(&wc);
        m_hwnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP, x, y, width,
                                height, nullptr, nullptr, wc.hInstance, this);
        ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
        UpdateWindow(m_hwnd);
        m_x = x;
        m_y = y;
    }
    ~PatternWindow() { DestroyWindow(m_hwnd); }
    PatternWindow(const PatternWindow&) = delete;
    PatternWindow& operator=(const PatternWindow&) = delete;

    HWND Handle() const { return m_hwnd; }
    COLORREF Expected(int x, int y) const { return m_solid != CLR_INVALID ? m_solid : PatternColour(x, y); }

    // Pumps until the screen shows the window's corners and centre.
    bool WaitUntilShown() const
    {
        return PumpUntil([this] {
            HDC screen = GetDC(nullptr);
            const int xs[] = {0, m_width - 1, m_width / 2};
            const int ys[] = {0, m_height - 1, m_height / 2};
            bool shown = true;
            for (int i = 0; i < 3 && shown; ++i)
                shown = AsPixel(GetPixel(screen, m_x + xs[i], m_y + ys[i])) == AsPixel(Expected(xs[i], ys[i]));
            ReleaseDC(nullptr, screen);
            return shown;
        });
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
            SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<PatternWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        if (msg == WM_ERASEBKGND) return 1;
        if (msg == WM_PAINT && self) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            self->Paint(dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }

    void Paint(HDC dc) const
    {
        std::vector<uint32_t> pixels(size_t(m_width) * m_height);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) pixels[size_t(y) * m_width + x] = AsPixel(Expected(x, y));
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = m_width;
        h.biHeight = -m_height;
        h.biPlanes = 1;
        h.biBitCount = 32;
        SetDIBitsToDevice(dc, 0, 0, m_width, m_height, 0, 0, 0, m_height, pixels.data(),
                          reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS);
    }

    HWND m_hwnd = nullptr;
    int m_x = 0, m_y = 0, m_width, m_height;
    COLORREF m_solid;
};

} // namespace testscreen
