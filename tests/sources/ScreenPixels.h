// The screen read back as 32-bit pixels, for comparing before and after drawing.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/tools/BitmapPixels.h"
#include "tests/tools/SolidWindowClass.h"

namespace kelvora_test {

struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

inline ScreenPixels GrabScreen()
{
    ScreenPixels grab;
    HDC screen = GetDC(nullptr);
    grab.width = GetDeviceCaps(screen, HORZRES);
    grab.height = GetDeviceCaps(screen, VERTRES);
    BITMAPINFO info = {};
    info.bmiHeader = TopDown32(grab.width, grab.height);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, section);
    BitBlt(memory, 0, 0, grab.width, grab.height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    grab.pixels.assign(p, p + static_cast<size_t>(grab.width) * grab.height);
    for (uint32_t& px : grab.pixels)
        px &= 0x00FFFFFF;
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(section);
    ReleaseDC(nullptr, screen);
    return grab;
}

// A borderless topmost window of one colour over the whole screen, so that what
// is drawn on the screen can be predicted pixel by pixel.
class SolidScreen {
public:
    explicit SolidScreen(COLORREF colour) : m_class("KelvoraSolidScreen", colour)
    {
        m_wnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, m_class.name(), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        UpdateWindow(m_wnd);
    }
    ~SolidScreen() { DestroyWindow(m_wnd); }
    SolidScreen(const SolidScreen&) = delete;
    SolidScreen& operator=(const SolidScreen&) = delete;
    HWND wnd() const { return m_wnd; }

private:
    SolidWindowClass m_class;
    HWND m_wnd = nullptr;
};

} // namespace kelvora_test
