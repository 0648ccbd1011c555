// The test bed itself: Wine runs our programs inside one virtual desktop, where a
// window can become the foreground window, gets a caption, and can be read back
// from the screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "tests/tools/Pump.h"
#include "tests/tools/SolidWindowClass.h"

namespace {

const COLORREF kClientColour = RGB(0x12, 0x9A, 0x56);

// Reads the screen's DC, not the window's, so the result is what is really visible there,
// including anything that covers the window.
COLORREF ScreenPixel(int x, int y)
{
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
}

struct WindowDeleter {
    void operator()(HWND wnd) const { DestroyWindow(wnd); }
};

} // namespace

TEST(TestBed, WindowBecomesForegroundHasCaptionAndIsOnScreen)
{
    kelvora_test::SolidWindowClass solid("KelvoraTestBedWindow", kClientColour);
    ASSERT_TRUE(solid.registered());

    HWND wnd = CreateWindowExA(0, solid.name(), "test bed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 140, 300, 200,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(wnd, nullptr);
    // Destroys the window even when an ASSERT leaves the test early. Declared after the class
    // object, it is destroyed before it, and a class can only be unregistered once its windows are
    // gone.
    std::unique_ptr<HWND__, WindowDeleter> owner(wnd);
    SetForegroundWindow(wnd);
    UpdateWindow(wnd);

    // Activation and painting need messages to be handled, so the condition is polled while
    // pumping, for up to five seconds by default.
    EXPECT_TRUE(kelvora_test::PumpUntil([&] { return GetForegroundWindow() == wnd; }))
        << "no working foreground window: is the Wine virtual desktop on?";

    RECT window, client;
    GetWindowRect(wnd, &window);
    GetClientRect(wnd, &client);
    POINT origin = {0, 0};
    ClientToScreen(wnd, &origin);
    // The client origin in screen coordinates minus the window's top is the height of frame and
    // caption together. Without a caption only a thin frame would remain.
    EXPECT_GT(origin.y - window.top, GetSystemMetrics(SM_CYCAPTION) / 2) << "no caption above the client area";

    const int cx = origin.x + client.right / 2, cy = origin.y + client.bottom / 2;
    EXPECT_TRUE(kelvora_test::PumpUntil([&] { return ScreenPixel(cx, cy) == kClientColour; }))
        << "client colour not read back from the screen";
    // Halfway between the window's top and the client area, which lies in the caption.
    const int captionY = window.top + (origin.y - window.top) / 2;
    EXPECT_NE(ScreenPixel(cx, captionY), kClientColour) << "caption not drawn";

    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

TEST(TestBed, WineFontsAreInstalledInThePrefix)
{
    // Dialogs use MS Sans Serif and captions draw their buttons with Marlett; without the
    // copied fonts Wine substitutes others and screenshots change.
    for (const char* file : {"marlett.ttf", "ms_sans_serif.ttf", "tahoma.ttf"}) {
        const std::string path = std::string("C:\\windows\\Fonts\\") + file;
        EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
    }
    HDC dc = GetDC(nullptr);
    for (const char* face : {"Marlett", "MS Sans Serif"}) {
        HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
        HGDIOBJ old = SelectObject(dc, font);
        char got[LF_FACESIZE] = {};
        // CreateFontA succeeds for a missing face too, as the font mapper picks a substitute. Only
        // the face name of the selected font tells whether the wanted one was found.
        GetTextFaceA(dc, sizeof got, got);
        EXPECT_STREQ(got, face);
        // A font still selected into a DC must not be deleted, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(font);
    }
    ReleaseDC(nullptr, dc);
}
