// The whole-screen and active-window sources against the real screen, with a real
// wizard container.
#include <gtest/gtest.h>

#include "sources/CActiveWindowExecute.h"
#include "sources/CFullscreenExecute.h"
#include "tests/sources/SourceBed.h"
#include "tests/tools/Pump.h"
#include "tests/tools/SolidWindowClass.h"
#include "tests/tools/SquareCursor.h"

#include <memory>

using namespace kelvora_test;

namespace {

// The three channels differ from one another, so an image with red and blue swapped (0x5CA231
// instead of 0x31A25C) would not match.
const COLORREF kClient = RGB(0x31, 0xA2, 0x5C);

class ScreenSourcesTest : public ::testing::Test {
protected:
    // The pattern goes up before the bed, because PatternScreen's constructor waits until it can
    // read its own pixels off the screen and the bed's topmost container could cover them.
    void SetUp() override
    {
        m_pattern = std::make_unique<PatternScreen>();
        m_bed = std::make_unique<SourceBed>();
        m_solid = std::make_unique<SolidWindowClass>("KelvoraSourcesSolid", kClient);
    }
    // The window goes before the class it was created from, since Windows does not unregister a
    // class that still has windows. It may be null, as not every test opens one.
    void TearDown() override
    {
        if (m_window)
            DestroyWindow(m_window);
        m_solid.reset();
        m_bed.reset();
        m_pattern.reset();
    }

    // A foreground window whose client area is clientWidth x clientHeight.
    void OpenForeground(int clientWidth, int clientHeight)
    {
        // AdjustWindowRect moves left and top below zero to make room for the frame and caption,
        // so the outer size is the difference of the edges and not right and bottom alone.
        RECT r = {0, 0, clientWidth, clientHeight};
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
        m_window = CreateWindowExA(0, m_solid->name(), "foreground", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 450, 300,
                                   r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr),
                                   nullptr);
        SetForegroundWindow(m_window);
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == m_window; }));
        PumpFor(200);
    }

    std::unique_ptr<PatternScreen> m_pattern;
    std::unique_ptr<SourceBed> m_bed;
    std::unique_ptr<SolidWindowClass> m_solid;
    HWND m_window = nullptr;
};

} // namespace

// PatternPixel gives each position on this screen its own colour, so a shifted, scaled or flipped
// copy shows up as wrong pixels, and so would a container still standing in the picture. Both
// rounds use the same executor and bed.
TEST_F(ScreenSourcesTest, WholeScreenHidesTheContainerForGoodAndCopiesEveryPixel)
{
    CFullscreenExecute whole(FALSE, nullptr);
    m_bed->what = &whole;
    for (int round = 0; round < 2; ++round) { // the second time the container is hidden already
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_bed->CaptureStep());
        EXPECT_FALSE(m_bed->container()->IsWindowVisible());
        const Image& image = m_bed->images.back();
        // The size is fixed, so the test needs a 1024 x 768 display.
        ASSERT_EQ(image.width, 1024);
        ASSERT_EQ(image.height, 768);
        // Mismatches are counted and checked once, because an expectation for each pixel could
        // print up to 786432 failures.
        long wrong = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                wrong += image.at(x, y) != PatternPixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
    // The bed does not own the executor and MainProc uses the pointer whenever it is set, so it
    // must be cleared before the local executor goes out of scope.
    m_bed->what = nullptr;
}

TEST_F(ScreenSourcesTest, ActiveWindowWholeOrClientAreaAndTheContainerAsItWas)
{
    OpenForeground(200, 120);
    RECT window, client = {0, 0, 0, 0};
    GetWindowRect(m_window, &window);
    // The cast treats left and top as a POINT, so only those two become the screen position of the
    // client origin. Right and bottom stay 0 and are not used.
    ClientToScreen(m_window, reinterpret_cast<POINT*>(&client));
    for (BOOL clientOnly : {FALSE, TRUE}) {
        for (BOOL containerShown : {TRUE, FALSE}) {
            SCOPED_TRACE(testing::Message() << "client only " << clientOnly << ", container shown " << containerShown);
            m_bed->container()->ShowWindow(containerShown ? SW_SHOWNOACTIVATE : SW_HIDE);
            // Hiding or showing the container may change which window is in front, so the test
            // window is brought back before each capture.
            SetForegroundWindow(m_window);
            PumpUntil([&] { return GetForegroundWindow() == m_window; });
            CActiveWindowExecute active(clientOnly, FALSE, nullptr);
            m_bed->what = &active;
            ASSERT_TRUE(m_bed->CaptureStep());
            m_bed->what = nullptr;
            const Image& image = m_bed->images.back();
            if (clientOnly) {
                EXPECT_EQ(image.width, 200);
                EXPECT_EQ(image.height, 120);
                EXPECT_EQ(image.at(0, 0), PixelOf(kClient));
                EXPECT_EQ(image.at(199, 119), PixelOf(kClient));
            } else {
                EXPECT_EQ(image.width, window.right - window.left);
                EXPECT_EQ(image.height, window.bottom - window.top);
                // Half the distance from the window's top to the client's top falls in the
                // caption: with a distance of 30 the probe is at y = 15. Finding the client colour
                // there would mean that the frame had been left out.
                EXPECT_NE(image.at(image.width / 2, (client.top - window.top) / 2), PixelOf(kClient)) << "no caption";
                // The offset of the client area inside the window plus half of 200 x 120 gives the
                // middle of the client area.
                EXPECT_EQ(image.at(client.left - window.left + 100, client.top - window.top + 60), PixelOf(kClient));
            }
            EXPECT_EQ(m_bed->container()->IsWindowVisible(), containerShown);
        }
    }
}

TEST_F(ScreenSourcesTest, ActiveWindowWithoutClientAreaGivesNoImageAndTheContainerComesBack)
{
    // With height 0 the window is frame and caption only, so a client-only capture has nothing to
    // copy.
    OpenForeground(200, 0);
    CActiveWindowExecute active(TRUE, FALSE, nullptr);
    m_bed->what = &active;
    EXPECT_FALSE(m_bed->CaptureStep());
    m_bed->what = nullptr;
    EXPECT_TRUE(m_bed->container()->IsWindowVisible());
}

TEST_F(ScreenSourcesTest, CaptureMouseDrawsTheCursorIntoTheImageOfBothSources)
{
    OpenForeground(200, 120);
    // Without a class cursor the window leaves the thread's cursor alone when the
    // pointer is over its client area.
    SetClassLongPtrA(m_window, GCLP_HCURSOR, 0);
    RECT window;
    GetWindowRect(m_window, &window);
    POINT at = {100, 60};
    ClientToScreen(m_window, &at);
    // The pointer goes to the middle of the client area, so the square and the pixels probed
    // around it all lie on the solid colour.
    ASSERT_TRUE(SetCursorPos(at.x, at.y));
    ASSERT_TRUE(PumpUntil([&] {
        POINT now;
        return GetCursorPos(&now) && now.x == at.x && now.y == at.y;
    }));
    HCURSOR square = SquareCursor(0, 0);
    ASSERT_NE(square, nullptr);
    SetCursor(square);
    if (GetCursor() != square) {
        DestroyCursor(square);
        GTEST_SKIP() << "this platform does not report the cursor set by the thread";
    }

    struct Case {
        bool wholeScreen;
        BOOL captureMouse;
    } const cases[] = {{true, FALSE}, {true, TRUE}, {false, FALSE}, {false, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.wholeScreen ? "whole screen" : "active window") << ", capture mouse "
                                        << c.captureMouse);
        // The step drains the queue, and Wine may deliver a WM_SETCURSOR there that
        // puts another cursor up (the window under the pointer changed for a moment).
        // Such a step shows nothing about the flag: take it again, a few times at most.
        bool cursorKept = false;
        // Each attempt builds a new executor and detaches it from the bed before it is destroyed.
        // The loop stops at the first step that kept the cursor, so images.back() below is the
        // picture from that step.
        for (int attempt = 0; attempt < 3 && !cursorKept; ++attempt) {
            SetCursor(square);
            SetForegroundWindow(m_window);
            PumpUntil([&] { return GetForegroundWindow() == m_window; });
            std::unique_ptr<CWhatExecute> what;
            if (c.wholeScreen)
                what = std::make_unique<CFullscreenExecute>(c.captureMouse, nullptr);
            else
                what = std::make_unique<CActiveWindowExecute>(FALSE, c.captureMouse, nullptr);
            m_bed->what = what.get();
            ASSERT_TRUE(m_bed->CaptureStep());
            m_bed->what = nullptr;
            cursorKept = GetCursor() == square;
        }
        ASSERT_TRUE(cursorKept) << "every capture step changed the thread's cursor";

        // The square stands at the pointer (hotspot 0, 0), in image coordinates.
        const Image& image = m_bed->images.back();
        // A whole-screen image starts at the screen origin, a window image at the window's corner.
        // With the window at (450, 300), a pointer at (554, 390) is at (554, 390) in the first and
        // (104, 90) in the second.
        const int x = at.x - (c.wholeScreen ? 0 : window.left), y = at.y - (c.wholeScreen ? 0 : window.top);
        const uint32_t inside = c.captureMouse ? 0 : PixelOf(kClient);
        int wrong = 0;
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx)
                wrong += image.at(x + dx, y + dy) != inside;
        EXPECT_EQ(wrong, 0) << "the square at " << x << ", " << y;
        // These three pixels lie just outside the 4 x 4 square, so a cursor drawn too large or one
        // pixel off is noticed even when the square itself is filled.
        EXPECT_EQ(image.at(x - 1, y - 1), PixelOf(kClient));
        EXPECT_EQ(image.at(x + 4, y + 4), PixelOf(kClient));
        EXPECT_EQ(image.at(x + 4, y), PixelOf(kClient));
    }
    // The arrow is set first because a cursor must not be destroyed while it is in use.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    DestroyCursor(square);
}
