// The whole-screen and active-window sources against the real screen, with a real
// wizard container.
#include <gtest/gtest.h>

#include "sources/CActiveWindowExecute.h"
#include "sources/CFullscreenExecute.h"
#include "tests/sources/SourceBed.h"
#include "tests/tools/Pump.h"
#include "tests/tools/SolidWindowClass.h"

using namespace kelvora_test;

namespace {

const COLORREF kClient = RGB(0x31, 0xA2, 0x5C);

class ScreenSourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pattern = std::make_unique<PatternScreen>();
        m_bed = std::make_unique<SourceBed>();
        m_solid = std::make_unique<SolidWindowClass>("KelvoraSourcesSolid", kClient);
    }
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

TEST_F(ScreenSourcesTest, WholeScreenHidesTheContainerForGoodAndCopiesEveryPixel)
{
    CFullscreenExecute whole(FALSE, nullptr);
    m_bed->what = &whole;
    for (int round = 0; round < 2; ++round) { // the second time the container is hidden already
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_bed->CaptureStep());
        EXPECT_FALSE(m_bed->container()->IsWindowVisible());
        const Image& image = m_bed->images.back();
        ASSERT_EQ(image.width, 1024);
        ASSERT_EQ(image.height, 768);
        long wrong = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                wrong += image.at(x, y) != PatternPixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
    m_bed->what = nullptr;
}

TEST_F(ScreenSourcesTest, ActiveWindowWholeOrClientAreaAndTheContainerAsItWas)
{
    OpenForeground(200, 120);
    RECT window, client = {0, 0, 0, 0};
    GetWindowRect(m_window, &window);
    ClientToScreen(m_window, reinterpret_cast<POINT*>(&client));
    for (BOOL clientOnly : {FALSE, TRUE}) {
        for (BOOL containerShown : {TRUE, FALSE}) {
            SCOPED_TRACE(testing::Message() << "client only " << clientOnly << ", container shown " << containerShown);
            m_bed->container()->ShowWindow(containerShown ? SW_SHOWNOACTIVATE : SW_HIDE);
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
                EXPECT_NE(image.at(image.width / 2, (client.top - window.top) / 2), PixelOf(kClient)) << "no caption";
                EXPECT_EQ(image.at(client.left - window.left + 100, client.top - window.top + 60), PixelOf(kClient));
            }
            EXPECT_EQ(m_bed->container()->IsWindowVisible(), containerShown);
        }
    }
}

TEST_F(ScreenSourcesTest, ActiveWindowWithoutClientAreaGivesNoImageAndTheContainerComesBack)
{
    OpenForeground(200, 0);
    CActiveWindowExecute active(TRUE, FALSE, nullptr);
    m_bed->what = &active;
    EXPECT_FALSE(m_bed->CaptureStep());
    m_bed->what = nullptr;
    EXPECT_TRUE(m_bed->container()->IsWindowVisible());
}
