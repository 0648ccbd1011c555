// The control source driven as the main dialog drives it: the window under the real
// pointer is framed, a press picks it, and the copy is its window rectangle.
#include <gtest/gtest.h>

#include <algorithm>

#include "resources/resource.h"
#include "sources/CControlDlg.h"
#include "sources/CControlExecute.h"
#include "sources/CControlWizardDlg.h"
#include "support/CRegSettings.h"
#include "tests/sources/FakeMouseHook.h"
#include "tests/sources/SourceBed.h"
#include "tests/tools/Pump.h"

using namespace kelvora_test;

namespace {

long Differences(const ScreenPixels& a, const ScreenPixels& b)
{
    long n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        n += a.pixels[i] != b.pixels[i];
    return n;
}

// Differences outside leftOut: the container's page is made anew at every pick and
// repaints on its own time, so only the rest of the screen shows what a pick drew.
long DifferencesOutside(const ScreenPixels& a, const ScreenPixels& b, const RECT& leftOut)
{
    long n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const bool inside = x >= leftOut.left && x < leftOut.right && y >= leftOut.top && y < leftOut.bottom;
            n += !inside && a.at(x, y) != b.at(x, y);
        }
    return n;
}

bool SameAsScreen(const Image& image, const ScreenPixels& screen, const RECT& at)
{
    if (image.width != at.right - at.left || image.height != at.bottom - at.top)
        return false;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) != screen.at(at.left + x, at.top + y))
                return false;
    return true;
}

class ControlExecuteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseFakeMouseHook();
        m_settings = std::make_unique<CRegSettings>("KelvoraSourcesTest");
        m_pattern = std::make_unique<PatternScreen>();
        m_bed = std::make_unique<SourceBed>();
        m_page = std::make_unique<CControlDlg>(m_bed->mainCWnd(), m_settings.get());
        m_page->Create(IDD_CONTROL, m_bed->mainCWnd());
        m_form = CreateWindowExA(WS_EX_TOPMOST, "BUTTON", "form", WS_POPUP | WS_VISIBLE | BS_GROUPBOX, 500, 300,
                                 300, 200, nullptr, nullptr, nullptr, nullptr);
        m_child = CreateWindowExA(0, "BUTTON", "child", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 40, 50, 120, 30,
                                  m_form, nullptr, nullptr, nullptr);
        GetWindowRect(m_child, &m_childRect);
        m_executor = std::make_unique<CControlExecute>(m_page.get(), TRUE, m_settings.get());
        m_bed->what = m_executor.get();
        PumpFor(300);
    }
    void TearDown() override
    {
        m_bed->what = nullptr;
        m_executor.reset();
        DestroyWindow(m_form);
        m_page.reset();
        m_bed.reset();
        m_pattern.reset();
        UseNoMouseHook();
    }

    void PointerTo(POINT at)
    {
        SetCursorPos(at.x, at.y);
        // The pointer settles once the display has reported it back.
        PumpFor(300);
        POINT now;
        GetCursorPos(&now);
        ASSERT_TRUE(now.x == at.x && now.y == at.y) << "the pointer did not move";
    }

    POINT ChildCentre() const
    {
        return {(m_childRect.left + m_childRect.right) / 2, (m_childRect.top + m_childRect.bottom) / 2};
    }

    // Starts a pick with the pointer at `at`, which frames the window there at once.
    // m_before is the screen with the pick started but without a frame: the
    // container shows the pick's page now, and no frame is drawn on the container.
    void StartPickAt(POINT at)
    {
        // The first page made in the container changes what the form looks like once
        // it repaints; a page of an earlier pick puts that before m_before.
        auto* earlier = new CControlWizardDlg(nullptr);
        earlier->Create(IDD_CONTROL_WIZARD, m_bed->container());
        m_bed->container()->SetPage(earlier);
        PointerTo(at);
        m_before = GrabScreen();
        ASSERT_FALSE(m_bed->CaptureStep());
        ASSERT_NE(dynamic_cast<CControlWizardDlg*>(m_bed->container()->GetPage()), nullptr);
        // The page paints now; a pump would let other windows paint over the frame.
        m_bed->container()->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT container;
        m_bed->container()->GetWindowRect(&container);
        const ScreenPixels now = GrabScreen();
        for (int y = std::max(container.top, 0L); y < std::min(container.bottom, static_cast<LONG>(now.height)); ++y)
            for (int x = std::max(container.left, 0L); x < std::min(container.right, static_cast<LONG>(now.width)); ++x)
                m_before.pixels[static_cast<size_t>(y) * now.width + x] = now.at(x, y);
    }

    // Starts a pick with the pointer on the child, framing it; the moves within it
    // that follow frame nothing new.
    void PickOverChild()
    {
        StartPickAt(ChildCentre());
        POINT unused = {0, 0};
        m_executor->OnHookMove(&unused);
        ASSERT_EQ(m_executor->m_highlightWnd, m_child);
        ASSERT_EQ(m_executor->m_highlightRect, CRect(m_childRect));
    }

    std::unique_ptr<CRegSettings> m_settings;
    std::unique_ptr<PatternScreen> m_pattern;
    std::unique_ptr<SourceBed> m_bed;
    std::unique_ptr<CControlDlg> m_page;
    std::unique_ptr<CControlExecute> m_executor;
    HWND m_form = nullptr;
    HWND m_child = nullptr;
    RECT m_childRect = {};
    ScreenPixels m_before;
};

} // namespace

TEST_F(ControlExecuteTest, PointerFramesTheWindowAndAPressCopiesItWithoutTheCursor)
{
    PickOverChild();
    EXPECT_EQ(MouseHookCalls(), std::vector<std::string>{AttachCall(m_bed->mainWnd())});
    const ScreenPixels framed = GrabScreen();
    const RECT& r = m_childRect;
    EXPECT_EQ(framed.at(r.left - 1, (r.top + r.bottom) / 2), m_before.at(r.left - 1, (r.top + r.bottom) / 2) ^ 0xFFFFFF);
    EXPECT_EQ(framed.at(r.right + 1, r.top + 5), m_before.at(r.right + 1, r.top + 5) ^ 0xFFFFFF);
    EXPECT_EQ(framed.at(r.left + 5, r.top + 5), m_before.at(r.left + 5, r.top + 5)) << "the frame covers the window";

    POINT unused = {0, 0};
    m_executor->OnHookMove(&unused); // within the same window: nothing new
    EXPECT_EQ(Differences(GrabScreen(), framed), 0);

    m_executor->OnHookButtonDown(&unused);
    EXPECT_EQ(Differences(GrabScreen(), m_before), 0) << "the press left the frame";
    m_executor->OnHookMove(&unused); // a move queued behind the press draws nothing
    EXPECT_EQ(Differences(GrabScreen(), m_before), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_bed->steps >= 2; }));
    ASSERT_EQ(m_bed->images.size(), 1u);
    EXPECT_TRUE(SameAsScreen(m_bed->images[0], m_before, m_childRect)) << "not the window, or with the cursor";
    EXPECT_TRUE(m_executor->m_idle);
    EXPECT_EQ(MouseHookCalls().back(), "detachWnd()");
    m_executor->End();
    EXPECT_EQ(MouseHookCalls().size(), 2u);
}

TEST_F(ControlExecuteTest, NextPickFramesThePreviouslyPickedWindowAgain)
{
    PickOverChild();
    POINT unused = {0, 0};
    m_executor->OnHookButtonDown(&unused);
    ASSERT_TRUE(PumpUntil([&] { return m_bed->steps >= 2; }));
    ASSERT_FALSE(m_bed->CaptureStep()); // a new pick of the same session
    m_executor->OnHookMove(&unused);
    EXPECT_EQ(m_executor->m_highlightWnd, m_child);
    const ScreenPixels framed = GrabScreen();
    const RECT& r = m_childRect;
    const int middle = (r.top + r.bottom) / 2;
    EXPECT_EQ(framed.at(r.left - 1, middle), m_before.at(r.left - 1, middle) ^ 0xFFFFFF)
        << "no frame at the start of the next pick";
    EXPECT_EQ(framed.at(r.right + 1, r.top + 5), m_before.at(r.right + 1, r.top + 5) ^ 0xFFFFFF);
    EXPECT_EQ(framed.at(r.left + 5, r.top + 5), m_before.at(r.left + 5, r.top + 5)) << "the frame covers the window";
    m_executor->End();
    RECT container;
    m_bed->container()->GetWindowRect(&container);
    EXPECT_EQ(DifferencesOutside(GrabScreen(), m_before, container), 0) << "the end left the frame";
}

TEST_F(ControlExecuteTest, CaptureNowBeforeThePressNeitherCopiesNorLeavesTheFrame)
{
    PickOverChild();
    ASSERT_TRUE(m_bed->CaptureStep());
    EXPECT_TRUE(SameAsScreen(m_bed->images[0], m_before, m_childRect));
    EXPECT_EQ(Differences(GrabScreen(), m_before), 0);
}

TEST_F(ControlExecuteTest, EndDuringAPickDisarmsAndRemovesTheFrame)
{
    PickOverChild();
    m_executor->End();
    EXPECT_EQ(Differences(GrabScreen(), m_before), 0);
    EXPECT_EQ(MouseHookCalls().back(), "detachWnd()");
}

TEST_F(ControlExecuteTest, PressWithoutAMovePicksTheWindowUnderThePointer)
{
    StartPickAt(ChildCentre());
    ASSERT_EQ(m_executor->m_highlightWnd, m_child);
    const RECT& r = m_childRect;
    const int middle = (r.top + r.bottom) / 2;
    EXPECT_EQ(GrabScreen().at(r.left - 1, middle), m_before.at(r.left - 1, middle) ^ 0xFFFFFF)
        << "no frame at the start of the pick";
    POINT unused = {0, 0};
    m_executor->OnHookButtonDown(&unused);
    EXPECT_EQ(Differences(GrabScreen(), m_before), 0) << "the press left the frame";
    ASSERT_TRUE(PumpUntil([&] { return m_bed->steps >= 2; }));
    ASSERT_EQ(m_bed->images.size(), 1u);
    EXPECT_TRUE(SameAsScreen(m_bed->images[0], m_before, m_childRect));
}
