/*
 * Shows a popup window whose every pixel is predictable, so that code reading the screen can be
 * checked against it. Expected is the one source of the pattern: Paint fills the window from it,
 * and WaitUntilShown compares screen pixels with it. The object's pointer travels through
 * CreateWindowEx into the window's user data, which is how the static Proc finds its object; the
 * object therefore can't be copied. Call WaitUntilShown after construction and before reading the
 * screen.
 */
#pragma once
// A top-most window showing a known pattern, for the Win32-side screen tests.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "tests/tools/BitmapPixels.h"
#include "tests/tools/Pump.h"

namespace testscreen {

// A top-most borderless window at a fixed screen rectangle that paints a pattern:
// kelvora_test::GradientPixel, or one solid colour.
class PatternWindow {
public:
    // CLR_INVALID (0xFFFFFFFF) is no RGB colour, so it can stand for "paint the gradient".
    PatternWindow(int x, int y, int width, int height, COLORREF solid = CLR_INVALID)
        : m_width(width), m_height(height), m_solid(solid)
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "KelvoraTestPattern";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // A second window in the same process registers the name again; that call fails and the
        // first registration serves both.
        RegisterClass(&wc);
        m_hwnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP, x, y, width,
                                height, nullptr, nullptr, wc.hInstance, this);
        ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
        // This sends WM_PAINT at once, so Paint already runs inside the constructor. It needs the
        // size and colour, which the initialiser list has set by then.
        UpdateWindow(m_hwnd);
        m_x = x;
        m_y = y;
    }
    ~PatternWindow() { DestroyWindow(m_hwnd); }
    PatternWindow(const PatternWindow&) = delete;
    PatternWindow& operator=(const PatternWindow&) = delete;

    HWND Handle() const { return m_hwnd; }
    // The 0x00RRGGBB pixel the window shows at (x, y).
    uint32_t Expected(int x, int y) const
    {
        return m_solid != CLR_INVALID ? kelvora_test::PixelOf(m_solid) : kelvora_test::GradientPixel(x, y);
    }

    // Pumps until the screen shows the window's corners and centre.
    bool WaitUntilShown() const
    {
        return kelvora_test::PumpUntil([this] {
            HDC screen = GetDC(nullptr);
            // The arrays are read in pairs: a 100 by 60 window is probed at (0, 0), (99, 59) and
            // (50, 30).
            const int xs[] = {0, m_width - 1, m_width / 2};
            const int ys[] = {0, m_height - 1, m_height / 2};
            bool shown = true;
            for (int i = 0; i < 3 && shown; ++i)
                shown = kelvora_test::PixelOf(GetPixel(screen, m_x + xs[i], m_y + ys[i])) == Expected(xs[i], ys[i]);
            ReleaseDC(nullptr, screen);
            return shown;
        }, 3000);
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        // The pointer is stored here, before any painting; until then the user data is zero, hence
        // the test of self below.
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
        // Rows follow each other without gaps: at width 100, pixel (3, 2) is element 203.
        std::vector<uint32_t> pixels(size_t(m_width) * m_height);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) pixels[size_t(y) * m_width + x] = Expected(x, y);
        BITMAPINFOHEADER h = kelvora_test::TopDown32(m_width, m_height);
        SetDIBitsToDevice(dc, 0, 0, m_width, m_height, 0, 0, 0, m_height, pixels.data(),
                          reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS);
    }

    HWND m_hwnd = nullptr;
    int m_x = 0, m_y = 0, m_width, m_height;
    COLORREF m_solid;
};

} // namespace testscreen
