// The area source driven as the main dialog drives it: capture-now steps and mouse
// notices, a real wizard container, and the real screen.
#include <gtest/gtest.h>

#include <climits>

#include "hook/HookMessages.h"
#include "sources/CAreaDlg.h"
#include "sources/CAreaExecute.h"
#include "sources/CAreaWizardDlg.h"
#include "resources/resource.h"
#include "support/CRegSettings.h"
#include "tests/sources/FakeMouseHook.h"
#include "tests/sources/SourceBed.h"
#include "tests/tools/Pump.h"

using namespace kelvora_test;

namespace {

// Half-open test: the right and bottom edges lie outside. An empty rectangle holds no point, so
// the default arguments of the helpers below leave nothing out.
bool In(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Pixels that differ, leaving out where the container stood before and stands now.
long Differences(const ScreenPixels& a, const ScreenPixels& b, const RECT& containerBefore = {},
                 const RECT& containerAfter = {})
{
    // The loop runs over a's size and reads b at the same places, so b must be at least as large.
    // Pixel indexes are compared directly with the container rectangles, which are in screen
    // coordinates.
    long n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!In(containerBefore, x, y) && !In(containerAfter, x, y))
                n += a.at(x, y) != b.at(x, y);
    return n;
}

// Every pixel of the image is the pattern at its place on the screen.
// Wine repaints the screen where the container stood a little later; `stale` may
// leave that place out.
::testing::AssertionResult ShowsPatternAt(const Image& image, int left, int top, const RECT& stale = {})
{
    // Image pixel (x, y) is held against the pattern at (left + x, top + y), and stale is in
    // screen coordinates too. An image without pixels passes, so the size needs a check of its
    // own.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (!In(stale, left + x, top + y) && image.at(x, y) != PatternPixel(left + x, top + y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                                     << image.at(x, y) << ", the screen had "
                                                     << PatternPixel(left + x, top + y);
    return ::testing::AssertionSuccess();
}

// One bed, page and settings object serve a whole test, while Make puts in a new executor for a
// case. A test starts a selection, hands the mouse notices straight to the executor and then pumps
// messages until the bed has counted the capture-now that the release asks for.
class AreaExecuteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseFakeMouseHook();
        m_settings = std::make_unique<CRegSettings>("KelvoraSourcesTest");
        m_pattern = std::make_unique<PatternScreen>();
        m_bed = std::make_unique<SourceBed>();
        m_page = std::make_unique<CAreaDlg>(m_bed->mainCWnd(), m_settings.get());
        m_page->Create(IDD_AREA, m_bed->mainCWnd());
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, hence the check. The bed holds a plain
        // pointer to the executor, so it is cleared before the executor goes. The executor was
        // given the page, and the page the bed's main window, so users are released before what
        // they use.
        if (m_bed)
            m_bed->what = nullptr;
        m_executor.reset();
        m_page.reset();
        m_bed.reset();
        m_pattern.reset();
        UseNoMouseHook();
    }

    // Height comes before width in this argument list. The returned reference holds until the next
    // Make or TearDown, since m_executor owns the object.
    CAreaExecute& Make(int fixedDimensions, int fixedPosition, int height, int width, int x, int y)
    {
        m_executor = std::make_unique<CAreaExecute>(FALSE, fixedDimensions, fixedPosition, height, width, x, y,
                                                    m_page.get(), m_settings.get());
        m_bed->what = m_executor.get();
        return *m_executor;
    }

    // Runs the capture-now that starts a selection; the container then shows the
    // area's wizard page.
    void StartSelection(CAreaExecute& area)
    {
        // False means that the step only began a selection and copied nothing yet. A failing
        // ASSERT leaves this helper but not the calling test.
        ASSERT_FALSE(m_bed->CaptureStep());
        ASSERT_NE(dynamic_cast<CAreaWizardDlg*>(m_bed->container()->GetPage()), nullptr);
        ASSERT_FALSE(area.m_idle);
        // With the container at the screen origin, tests can choose points on or off it. The pump
        // gives the uncovered screen time to be repainted before a reference picture is grabbed.
        m_bed->container()->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpFor(200);
    }

    // A drag can move the container, so tests take this before the press and again after the
    // release, and leave both places out of the comparison.
    RECT ContainerRect() const
    {
        RECT r;
        m_bed->container()->GetWindowRect(&r);
        return r;
    }

    void PumpSteps(int steps)
    {
        // The argument is a running total, not a number of further steps. StartSelection's own
        // step makes it 1, so a test with a single selection waits for 2 after the release.
        ASSERT_TRUE(PumpUntil([&] { return m_bed->steps >= steps; })) << "no capture-now arrived";
    }

    // Members are destroyed in reverse order of declaration, which matches TearDown: executor,
    // page, bed, pattern.
    std::unique_ptr<CRegSettings> m_settings;
    std::unique_ptr<PatternScreen> m_pattern;
    std::unique_ptr<SourceBed> m_bed;
    std::unique_ptr<CAreaDlg> m_page;
    std::unique_ptr<CAreaExecute> m_executor;
};

} // namespace

TEST_F(AreaExecuteTest, DragUpAndLeftCopiesExactlyTheSelectionAndLeavesNothingBehind)
{
    CAreaExecute& area = Make(0, 0, 0, 0, 0, 0);
    StartSelection(area);
    EXPECT_EQ(MouseHookCalls(), std::vector<std::string>{AttachCall(m_bed->mainWnd())});
    const ScreenPixels before = GrabScreen();

    const RECT containerBefore = ContainerRect();
    // The press is the lower right corner and the move ends at the upper left one. The selection
    // must come out with left < right and top < bottom, while m_start keeps the press point.
    POINT press = {200, 150}, to = {100, 50};
    area.OnHookButtonDown(&press);
    area.OnHookMove(&to);
    PumpFor(200);
    EXPECT_EQ(area.m_selection, CRect(100, 50, 200, 150));
    EXPECT_EQ(area.m_start, CPoint(200, 150));
    const ScreenPixels during = GrabScreen();
    EXPECT_NE(during.at(500, 400), before.at(500, 400)) << "no hatch outside the band";
    EXPECT_EQ(during.at(150, 100), PatternPixel(150, 100)) << "the inside of the band changed";

    POINT release = to;
    area.OnHookButtonUp(&release);
    // No messages are pumped between the release and this grab, so OnHookButtonUp itself must have
    // removed the band.
    EXPECT_EQ(Differences(GrabScreen(), before, containerBefore, ContainerRect()), 0)
        << "the band was left on the screen";
    // The release only asks for a capture-now; the page gets the selection when PumpSteps lets
    // that step run.
    EXPECT_EQ(m_page->m_width, 0) << "written back before the capture";
    PumpSteps(2);
    ASSERT_EQ(m_bed->images.size(), 1u);
    const Image& image = m_bed->images[0];
    EXPECT_EQ(image.width, 100);
    EXPECT_EQ(image.height, 100);
    EXPECT_TRUE(ShowsPatternAt(image, 100, 50));
    EXPECT_TRUE(area.m_idle);
    EXPECT_EQ(MouseHookCalls().back(), "detachWnd()");

    // The page shows the selection; the store keeps its values until the next session.
    EXPECT_EQ(m_page->m_xPosition, 100);
    EXPECT_EQ(m_page->m_yPosition, 50);
    EXPECT_EQ(m_page->m_width, 100);
    EXPECT_EQ(m_page->m_height, 100);
    // The controls are read as well as the members, to see that the values reached the dialog
    // itself.
    EXPECT_EQ(m_page->GetDlgItemInt(IDC_WIDTH), 100u);
    EXPECT_EQ(m_page->GetDlgItemInt(IDC_X_POSITION), 100u);

    area.End();
    // The two calls are the attach at the start and the detach of the finished selection.
    EXPECT_EQ(MouseHookCalls().size(), 2u) << "End after a finished selection disarms nothing";
}

TEST_F(AreaExecuteTest, FixedDimensionsFollowThePointerAndFixedPositionAnchorsTheBand)
{
    struct Case {
        const char* name;
        int fixedDimensions, fixedPosition, height, width, x, y;
        POINT press;
        CRect atPress;
        POINT move;
        CRect afterMove;
    };
    // With fixed dimensions the pointer is the top left corner: a move to (410, 320) with 300 x
    // 200 gives right 710 and bottom 520. With a fixed start the press point is ignored and the
    // band begins empty at (50, 60); the pointer then sets the opposite corner, so (20, 30) gives
    // 20, 30, 50, 60.
    const Case cases[] = {
        {"fixed 300 x 200", 1, 0, 200, 300, 0, 0, {400, 300}, {400, 300, 700, 500}, {410, 320}, {410, 320, 710, 520}},
        {"fixed start (50, 60), pointer below", 0, 1, 0, 0, 50, 60, {500, 400}, {50, 60, 50, 60}, {420, 380},
         {50, 60, 420, 380}},
        {"fixed start (50, 60), pointer above", 0, 1, 0, 0, 50, 60, {500, 400}, {50, 60, 50, 60}, {20, 30},
         {20, 30, 50, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAreaExecute& area = Make(c.fixedDimensions, c.fixedPosition, c.height, c.width, c.x, c.y);
        StartSelection(area);
        const ScreenPixels before = GrabScreen();
        const RECT containerBefore = ContainerRect();
        POINT press = c.press, move = c.move;
        area.OnHookButtonDown(&press);
        EXPECT_EQ(area.m_selection, c.atPress);
        area.OnHookMove(&move);
        EXPECT_EQ(area.m_selection, c.afterMove);
        PumpFor(200);
        POINT up = move;
        area.OnHookButtonUp(&up);
        EXPECT_EQ(Differences(GrabScreen(), before, containerBefore, ContainerRect()), 0);
        // The cases share one bed, whose count goes on from case to case, so the target is
        // relative to the present total.
        const int steps = m_bed->steps + 1;
        PumpSteps(steps);
        ASSERT_FALSE(m_bed->images.empty());
        EXPECT_EQ(m_bed->images.back().width, c.afterMove.Width());
        EXPECT_EQ(m_bed->images.back().height, c.afterMove.Height());
        EXPECT_TRUE(ShowsPatternAt(m_bed->images.back(), c.afterMove.left, c.afterMove.top));
        // Emptied so that the check for an image and back() in the next case cannot be met by this
        // one's copy.
        m_bed->images.clear();
    }
}

TEST_F(AreaExecuteTest, BothFixedCopiesAtOnceWithoutTheContainer)
{
    CAreaExecute& area = Make(1, 1, 100, 200, 10, 20);
    ASSERT_TRUE(m_bed->container()->IsWindowVisible());
    // True means that the copy was made within the step, so the image is there without pumping.
    ASSERT_TRUE(m_bed->CaptureStep());
    EXPECT_TRUE(area.m_idle);
    EXPECT_EQ(m_bed->container()->GetPage(), nullptr) << "no wizard page for a fixed area";
    EXPECT_TRUE(MouseHookCalls().empty()) << "no hook armed";
    // The container stood over the area at the screen origin; it is not in the copy.
    EXPECT_TRUE(ShowsPatternAt(m_bed->images[0], 10, 20));
    EXPECT_TRUE(m_bed->container()->IsWindowVisible()) << "a visible container comes back";
    EXPECT_EQ(m_page->m_xPosition, 10);
    EXPECT_EQ(m_page->m_width, 200);

    m_bed->container()->ShowWindow(SW_HIDE);
    ASSERT_TRUE(m_bed->CaptureStep());
    EXPECT_FALSE(m_bed->container()->IsWindowVisible()) << "a hidden container stays hidden";
}

// Every fixed area the page lets through is copied as far as the screen goes, however
// far past the screen it reaches; the page keeps the values as they were fixed.
TEST_F(AreaExecuteTest, BothFixedOfAnySizeCopiesWhatLiesOnTheScreen)
{
    const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    const int kMax = INT_MAX;
    // onScreen is the fixed area clipped to the screen. Right edges such as 1 + INT_MAX do not fit
    // an int, so a plain sum of position and width would overflow. In the last case -INT_MAX + 1 +
    // INT_MAX is 1, which leaves only pixel column 0, rows 10 to 29.
    const struct {
        const char* name;
        int x, y, width, height;
        RECT onScreen;
    } cases[] = {
        {"widest from (1, 1)", 1, 1, kMax, 100, {1, 1, W, 101}},
        {"tallest from (1, 1)", 1, 1, 100, kMax, {1, 1, 101, H}},
        {"largest from the origin", 0, 0, kMax, kMax, {0, 0, W, H}},
        {"largest from the last pixel", W - 1, H - 1, kMax, kMax, {W - 1, H - 1, W, H}},
        {"largest from left of and above the screen", -100, -50, kMax, kMax, {0, 0, W, H}},
        {"from far left of the screen to just onto it", -kMax + 1, 10, kMax, 20, {0, 10, 1, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1, 1, c.height, c.width, c.x, c.y);
        ASSERT_TRUE(m_bed->CaptureStep());
        ASSERT_EQ(m_bed->images.size(), 1u);
        EXPECT_EQ(m_bed->images[0].width, c.onScreen.right - c.onScreen.left);
        EXPECT_EQ(m_bed->images[0].height, c.onScreen.bottom - c.onScreen.top);
        EXPECT_TRUE(ShowsPatternAt(m_bed->images[0], c.onScreen.left, c.onScreen.top));
        // The page keeps the unclipped values, even where the image is only one pixel.
        EXPECT_EQ(m_page->m_xPosition, c.x);
        EXPECT_EQ(m_page->m_yPosition, c.y);
        EXPECT_EQ(m_page->m_width, c.width);
        EXPECT_EQ(m_page->m_height, c.height);
        m_bed->images.clear();
    }
}

// A fixed size far larger than the screen, dragged: the band reaches past the screen's
// right and bottom edges (or its left and top ones), leaves nothing behind, and the copy
// is what lies on the screen from the pointer on.
TEST_F(AreaExecuteTest, FixedDimensionsOfAnySizeCopyWhatLiesOnTheScreen)
{
    const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    // A negative width extends the band to the left of the pointer, so 410 becomes the right edge
    // and the copy starts at 0. INT_MIN + 1 is the lowest value whose negation still fits an int.
    const struct {
        const char* name;
        int width, height;
        POINT press, move;
        RECT onScreen;
    } cases[] = {
        {"widest", INT_MAX, 100, {400, 300}, {410, 320}, {410, 320, W, 420}},
        {"tallest", 100, INT_MAX, {400, 300}, {410, 320}, {410, 320, 510, H}},
        {"widest the other way", INT_MIN + 1, 100, {400, 300}, {410, 320}, {0, 320, 410, 420}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAreaExecute& area = Make(1, 0, c.height, c.width, 0, 0);
        StartSelection(area);
        const ScreenPixels before = GrabScreen();
        const RECT containerBefore = ContainerRect();
        POINT press = c.press, move = c.move;
        area.OnHookButtonDown(&press);
        area.OnHookMove(&move);
        PumpFor(200);
        POINT up = move;
        area.OnHookButtonUp(&up);
        EXPECT_EQ(Differences(GrabScreen(), before, containerBefore, ContainerRect()), 0);
        // The total is read before pumping begins, so this waits for the one capture-now that the
        // release asked for.
        PumpSteps(m_bed->steps + 1);
        ASSERT_FALSE(m_bed->images.empty());
        EXPECT_EQ(m_bed->images.back().width, c.onScreen.right - c.onScreen.left);
        EXPECT_EQ(m_bed->images.back().height, c.onScreen.bottom - c.onScreen.top);
        EXPECT_TRUE(ShowsPatternAt(m_bed->images.back(), c.onScreen.left, c.onScreen.top));
        m_bed->images.clear();
    }
}

TEST_F(AreaExecuteTest, PressAndReleaseAtOnePointGiveNoImageAndAnEmptyPage)
{
    CAreaExecute& area = Make(0, 0, 0, 0, 0, 0);
    StartSelection(area);
    const ScreenPixels before = GrabScreen();
    POINT at = {300, 250};
    area.OnHookButtonDown(&at);
    // No container rectangles are passed here: the whole screen must be unchanged.
    EXPECT_EQ(Differences(GrabScreen(), before), 0) << "an empty band draws nothing";
    area.OnHookButtonUp(&at);
    // Even an empty selection asks for its capture-now. That step yields no image but still writes
    // the point and a zero size to the page.
    PumpSteps(2);
    EXPECT_TRUE(m_bed->images.empty());
    EXPECT_EQ(m_page->m_xPosition, 300);
    EXPECT_EQ(m_page->m_yPosition, 250);
    EXPECT_EQ(m_page->m_width, 0);
    EXPECT_EQ(m_page->m_height, 0);
}

TEST_F(AreaExecuteTest, EndDisarmsAPendingSelectionAndRemovesABandStillShown)
{
    CAreaExecute& area = Make(0, 0, 0, 0, 0, 0);
    StartSelection(area);
    const ScreenPixels before = GrabScreen();
    POINT press = {600, 400}, move = {800, 600};
    area.OnHookButtonDown(&press);
    area.OnHookMove(&move);
    // Shows that a band really was drawn, without which the comparison after End would prove
    // nothing.
    ASSERT_GT(Differences(GrabScreen(), before), 0);
    area.End();
    EXPECT_EQ(Differences(GrabScreen(), before), 0) << "the band outlived the session";
    EXPECT_EQ(MouseHookCalls().back(), "detachWnd()");
}

TEST_F(AreaExecuteTest, MissingHookExportStillShowsThePage)
{
    // Replaces the fake that SetUp put in. StartSelection still expects the wizard page and a
    // pending selection, and End must cope with a hook that was not armed.
    UseNoMouseHook();
    CAreaExecute& area = Make(0, 0, 0, 0, 0, 0);
    StartSelection(area);
    area.End();
    EXPECT_TRUE(MouseHookCalls().empty());
}

TEST_F(AreaExecuteTest, SecondCaptureNowWhilePendingCopiesThePageRectangle)
{
    // Neither part is fixed, so the first step starts a selection although a rectangle of 60 x 40
    // at (300, 200) is given. Without a press, the second step copies that rectangle and disarms
    // the hook.
    CAreaExecute& area = Make(0, 0, 40, 60, 300, 200);
    StartSelection(area);
    ASSERT_TRUE(m_bed->CaptureStep());
    EXPECT_EQ(m_bed->images[0].width, 60);
    EXPECT_TRUE(ShowsPatternAt(m_bed->images[0], 300, 200));
    EXPECT_EQ(MouseHookCalls().back(), "detachWnd()");
}

TEST_F(AreaExecuteTest, CaptureNowWhileDraggingNeitherCopiesNorLeavesTheBand)
{
    CAreaExecute& area = Make(0, 0, 0, 0, 0, 0);
    StartSelection(area);
    const ScreenPixels before = GrabScreen();
    POINT press = {500, 300}, move = {700, 500};
    area.OnHookButtonDown(&press);
    area.OnHookMove(&move);
    ASSERT_TRUE(m_bed->CaptureStep()); // a start combination pressed while dragging
    // The copy starts at the dragged corner, not at the (0, 0) given to Make, and holds the plain
    // pattern, so the band was off the screen before the copy.
    EXPECT_TRUE(ShowsPatternAt(m_bed->images[0], 500, 300));
    EXPECT_EQ(Differences(GrabScreen(), before), 0);
    POINT up = move;
    area.OnHookButtonUp(&up); // the release that follows changes nothing
    // Gives a capture-now wrongly asked for by the late release time to arrive; the image count
    // below would then show it.
    PumpFor(100);
    EXPECT_EQ(Differences(GrabScreen(), before), 0);
    EXPECT_EQ(m_bed->images.size(), 1u);
}

// The container's move during a drag runs the waiting messages: a release queued
// behind the move is handled inside it, and so is the capture-now that the release
// asks for. The copy must not hold the band, and no band may stay on the screen.
TEST_F(AreaExecuteTest, ReleaseAndCaptureHandledInsideTheContainersMove)
{
    CAreaExecute& area = Make(0, 0, 0, 0, 0, 0);
    StartSelection(area);
    const ScreenPixels before = GrabScreen();
    const RECT containerBefore = ContainerRect();
    POINT press = {600, 500};
    area.OnHookButtonDown(&press);
    ASSERT_EQ(m_bed->container()->GetCorner(), -1) << "the band did not reach the container yet";

    // Posted before the move, the release waits in the queue. The test calls OnHookMove directly
    // and pumps nothing itself, so only the container's move can dispatch it.
    PostHookNotice(m_bed->mainWnd(), WM_HOOK_BUTTONUP, 100, 50);
    POINT move = {100, 50}; // over the container at the screen origin
    area.OnHookMove(&move);
    EXPECT_NE(m_bed->container()->GetCorner(), -1) << "the container did not move";
    // One step is from StartSelection, the other from the release handled inside OnHookMove.
    EXPECT_EQ(m_bed->steps, 2) << "the capture-now was not handled inside the move";
    ASSERT_EQ(m_bed->images.size(), 1u);
    // The copy starts at (100, 50), where the container stood until a moment ago, so its old place
    // is left out.
    EXPECT_TRUE(ShowsPatternAt(m_bed->images[0], 100, 50, containerBefore)) << "the band was copied";
    // By now the outer OnHookMove has resumed after the nested release and capture; it must not
    // draw the band again or stay marked busy.
    EXPECT_FALSE(area.m_bandShown);
    EXPECT_FALSE(area.m_busy);
    PumpFor(200);
    EXPECT_EQ(Differences(GrabScreen(), before, containerBefore, ContainerRect()), 0)
        << "a band was left on the screen";
}
