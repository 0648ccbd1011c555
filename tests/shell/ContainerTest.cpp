// The wizard container on the real desktop: corner moves, avoidance, the hide and
// move handshake with its drain, and its pages.
#include <gtest/gtest.h>

#include "app/CWizardContainerDlg.h"
#include "app/CWizardDlg.h"
#include "resources/resource.h"
#include "tests/tools/Pump.h"

#include <string>
#include <vector>

namespace {

RECT WindowRect(HWND wnd)
{
    RECT r;
    GetWindowRect(wnd, &r);
    return r;
}

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Str(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom) + ")";
}

// The full size of the screen in pixels, not the work area without the taskbar, since the
// container's corners are expected flush with the screen's edges.
SIZE ScreenSize()
{
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    SIZE s{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    DeleteDC(dc);
    return s;
}

// A plain window that records the messages posted to it and can run a callback
// when one arrives, to act from inside a drain.
class Recorder
{
public:
    // From the range that is free for an application's own messages, so the system does not send
    // it by itself.
    static const UINT kPing = WM_APP + 1;

    Recorder()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "KelvoraShellRecorder";
        // From the second recorder on this fails because the class is already there. The result is
        // ignored, as the existing class has the same procedure.
        RegisterClassA(&wc);
        m_wnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
        // Set only after creation, so messages that arrive while the window is being made find a
        // null pointer and take the default path in Proc.
        SetWindowLongPtrA(m_wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Recorder() { DestroyWindow(m_wnd); }

    // Posted and not sent, so the message waits until something pumps the queue. A test can thus
    // see whether a call of the container drained it.
    void Post(WPARAM tag) { PostMessageA(m_wnd, kPing, tag, 0); }

    std::vector<WPARAM> received;
    std::function<void()> onPing;

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Recorder*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
        if (msg == kPing && self) {
            // Noted before the callback runs, because the callback may pump messages itself and
            // enter this procedure again.
            self->received.push_back(wParam);
            if (self->onPing)
                self->onPing();
            return 0;
        }
        return DefWindowProcA(wnd, msg, wParam, lParam);
    }

    HWND m_wnd;
};

class ContainerTest : public ::testing::Test
{
protected:
    // Creates and shows the container, then measures it. The size is read from the window and not
    // assumed, since it depends on the dialog's font; the corner helpers below build on it.
    void SetUp() override
    {
        ASSERT_TRUE(m_container.Create(IDD_WIZARD_CONTAINER));
        // As the main dialog shows it: topmost, without activation.
        m_container.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0,
                                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        kelvora_test::PumpFor(50);
        const RECT r = WindowRect(m_container);
        m_w = r.right - r.left;
        m_h = r.bottom - r.top;
        m_screen = ScreenSize();
    }

    // The numbers run from the top left to the bottom left, the bottom right and the top right. On
    // a screen of 1920 by 1080, a container of 300 by 200 has corner 2 at (1620, 880, 1920, 1080).
    RECT Corner(int k) const
    {
        switch (k) {
        case 0: return RECT{0, 0, m_w, m_h};
        case 1: return RECT{0, m_screen.cy - m_h, m_w, m_screen.cy};
        case 2: return RECT{m_screen.cx - m_w, m_screen.cy - m_h, m_screen.cx, m_screen.cy};
        default: return RECT{m_screen.cx - m_w, 0, m_screen.cx, m_h};
        }
    }

    // A small rectangle in the middle of corner k.
    RECT Inside(int k) const
    {
        const RECT c = Corner(k);
        const LONG x = (c.left + c.right) / 2, y = (c.top + c.bottom) / 2;
        return RECT{x, y, x + 2, y + 2};
    }

    // Checks the stored number, the real position and the visibility together, since a move has to
    // keep all three in step.
    void ExpectAtCorner(int k, const char* what)
    {
        EXPECT_EQ(m_container.GetCorner(), k) << what;
        EXPECT_TRUE(Same(WindowRect(m_container), Corner(k))) << what << ": " << Str(WindowRect(m_container));
        EXPECT_TRUE(m_container.IsWindowVisible()) << what;
    }

    // Before the container, which deletes its last page when it goes.
    std::vector<std::string> m_pageLog;
    CWizardContainerDlg m_container{nullptr};
    int m_w = 0;
    int m_h = 0;
    SIZE m_screen{};
};

} // namespace

TEST_F(ContainerTest, StandsAtTheOriginAndComputesFlushCorners)
{
    // No corner has been taken yet, although the window already stands where corner 0 is. Several
    // tests below depend on this difference.
    EXPECT_EQ(m_container.GetCorner(), -1);
    EXPECT_TRUE(Same(WindowRect(m_container), Corner(0)));
    EXPECT_GT(m_w, 0);
    EXPECT_GT(m_h, 0);
    m_container.ComputeCorners();
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Same(m_container.GetCorners()[k], Corner(k))) << k << ": " << Str(m_container.GetCorners()[k]);
}

TEST_F(ContainerTest, MoveToCornerTakesTheNumberModFour)
{
    // 5 gives 1 and 7 gives 3. The cases run on the same container, so each move starts from the
    // corner of the one before.
    const struct { int i, corner; } cases[] = {{5, 1}, {4, 0}, {2, 2}, {7, 3}, {0, 0}};
    for (const auto& c : cases) {
        m_container.MoveToCorner(c.i);
        ExpectAtCorner(c.corner, ("MoveToCorner(" + std::to_string(c.i) + ")").c_str());
    }
}

TEST_F(ContainerTest, AvoidPointMovesOnlyWhenThePointIsOnTheWindow)
{
    // Right and bottom edges do not belong to a rectangle: x = m_w is the first column beside the
    // window, so neither point counts as a hit.
    POINT right{m_w, 5};
    POINT bottom{5, m_h};
    EXPECT_FALSE(m_container.AvoidPoint(&right));
    EXPECT_FALSE(m_container.AvoidPoint(&bottom));
    EXPECT_EQ(m_container.GetCorner(), -1);

    // The first move on a fresh container takes corner 0, where it already stands.
    POINT topLeft{0, 0};
    EXPECT_TRUE(m_container.AvoidPoint(&topLeft));
    ExpectAtCorner(0, "first AvoidPoint");
    EXPECT_TRUE(m_container.AvoidPoint(&topLeft));
    ExpectAtCorner(1, "second AvoidPoint");
    // A hidden container that the pointer reaches is shown at the next corner;
    // m_hidden keeps its value.
    m_container.m_hidden = TRUE;
    m_container.ShowWindow(SW_HIDE);
    // The container still stands at corner 1 while hidden, so this point hits its rectangle.
    POINT inCorner1{Corner(1).left + 1, Corner(1).top + 1};
    EXPECT_TRUE(m_container.AvoidPoint(&inCorner1));
    ExpectAtCorner(2, "hidden container");
    EXPECT_TRUE(m_container.m_hidden);
}

TEST_F(ContainerTest, VisibleContainerEscapesToTheNextClearCornerOrHides)
{
    // Shares only the edge at x = m_w with the container. The overlap is empty, so nothing moves.
    RECT touching{m_w, 0, m_w + 50, m_h};
    EXPECT_FALSE(m_container.AvoidRect(&touching));
    EXPECT_EQ(m_container.GetCorner(), -1);
    EXPECT_TRUE(m_container.IsWindowVisible());

    RECT over0 = Inside(0);
    EXPECT_TRUE(m_container.AvoidRect(&over0));
    ExpectAtCorner(1, "over corner 0");

    m_container.MoveToCorner(0);
    // A strip ten pixels wide down the left side covers corners 0 and 1, so the search from 0
    // passes 1 and stops at 2.
    RECT over01{0, 0, 10, m_screen.cy};
    EXPECT_TRUE(m_container.AvoidRect(&over01));
    ExpectAtCorner(2, "over corners 0 and 1");

    // Covers the whole screen, so no corner is clear. The container hides and keeps number 2, from
    // which a later return starts.
    RECT all{0, 0, m_screen.cx, m_screen.cy};
    EXPECT_TRUE(m_container.AvoidRect(&all));
    EXPECT_TRUE(m_container.m_hidden);
    EXPECT_FALSE(m_container.IsWindowVisible());
    EXPECT_EQ(m_container.GetCorner(), 2);

    // Still nothing clear: hides again, stays hidden.
    EXPECT_TRUE(m_container.AvoidRect(&all));
    EXPECT_TRUE(m_container.m_hidden);
    EXPECT_FALSE(m_container.IsWindowVisible());
}

TEST_F(ContainerTest, HiddenContainerComesBackCurrentCornerFirstThenBackwards)
{
    // Each case starts hidden at corner 2 and is searched in the order 2, 1, 0. The last rectangle
    // is a strip along the bottom that covers 2 and 1, which leaves 0.
    const struct { RECT avoid; int corner; const char* what; } cases[] = {
        {Inside(0), 2, "clear of corner 2"},
        {Inside(2), 1, "over 2, clear of 1"},
        {RECT{0, Corner(2).top, m_screen.cx, m_screen.cy}, 0, "over 2 and 1"},
    };
    for (const auto& c : cases) {
        m_container.MoveToCorner(2);
        // The flag and the window are set together, since hiding the window alone does not set
        // m_hidden.
        m_container.m_hidden = TRUE;
        m_container.ShowWindow(SW_HIDE);
        // AvoidRect takes a pointer to a rectangle that is not const, so it gets a copy and the
        // table stays as it is.
        RECT avoid = c.avoid;
        EXPECT_TRUE(m_container.AvoidRect(&avoid)) << c.what;
        EXPECT_FALSE(m_container.m_hidden) << c.what;
        ExpectAtCorner(c.corner, c.what);
    }
}

TEST_F(ContainerTest, HiddenBeforeItEverMovedComesBackAtCornerThreeFirst)
{
    // As the key trigger's Hide button does it.
    m_container.m_hidden = TRUE;
    m_container.ShowWindow(SW_HIDE);
    // Lies in corner 1, away from corner 3, so the first corner tried is clear. The container has
    // no corner yet, and its return begins at 3.
    RECT farAway = Inside(1);
    EXPECT_TRUE(m_container.AvoidRect(&farAway));
    EXPECT_FALSE(m_container.m_hidden);
    ExpectAtCorner(3, "first return");
}

TEST_F(ContainerTest, AvoidRectCalledFromItsOwnDrainReturnsFalseAndChangesNothing)
{
    Recorder recorder;
    // The starting values differ from the expected ones, so a callback that never ran is noticed.
    // -2 is used because -1 already means that no corner was taken.
    BOOL nestedResult = TRUE;
    int cornerDuringNested = -2;
    // Covers the corner that the outer call moves to. Made on its own, the nested call would have
    // to move the container again; a FALSE shows that it was turned away.
    RECT nestedRect = Inside(1);
    recorder.onPing = [&] {
        nestedResult = m_container.AvoidRect(&nestedRect);
        cornerDuringNested = m_container.GetCorner();
    };
    // Posted before the call, so it is waiting when the move drains the queue. The order is then:
    // outer move to corner 1, ping, nested AvoidRect, return of the outer call.
    recorder.Post(1);
    RECT over0 = Inside(0);
    EXPECT_TRUE(m_container.AvoidRect(&over0));
    ASSERT_EQ(recorder.received.size(), 1u) << "the move's drain handles the waiting message";
    EXPECT_FALSE(nestedResult);
    EXPECT_EQ(cornerDuringNested, 1) << "the outer move had already taken corner 1";
    ExpectAtCorner(1, "after the nested call");
}

TEST_F(ContainerTest, HideAndMoveRequestsDrainWhatIsWaitingBeforeTheyReturn)
{
    Recorder recorder;
    // Nothing pumps between these posts and HideAndWait, so all five must be handled inside that
    // call, and in the order in which they were posted.
    for (WPARAM i = 0; i < 5; ++i)
        recorder.Post(i);
    m_container.HideAndWait();
    EXPECT_FALSE(m_container.IsWindowVisible());
    EXPECT_EQ(recorder.received, (std::vector<WPARAM>{0, 1, 2, 3, 4}));

    // A request made inside the drain nests and returns before the outer one.
    std::vector<std::string> order;
    recorder.onPing = [&] {
        order.push_back("inner start");
        m_container.MoveAndWait(-20, 30);
        order.push_back("inner done");
    };
    // The callback is set by now, so this one message starts the inner move from within the outer
    // move's drain.
    recorder.Post(9);
    m_container.MoveAndWait(100, 120);
    order.push_back("outer done");
    EXPECT_EQ(order, (std::vector<std::string>{"inner start", "inner done", "outer done"}));
    // The outer move ran first; the inner one, from its drain, moved last.
    const RECT r = WindowRect(m_container);
    // The position of the inner request remains, also with its negative left edge. The size has
    // not changed.
    EXPECT_EQ(r.left, -20);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, m_w);
    EXPECT_EQ(r.bottom - r.top, m_h);
    // HideAndWait had hidden the window above, so the moves also show it again.
    EXPECT_TRUE(m_container.IsWindowVisible());
}

TEST_F(ContainerTest, RequestToAWindowThatIsGoneEndsInsteadOfSpinning)
{
    m_container.DestroyWindow();
    ASSERT_FALSE(IsWindow(m_container.m_hWnd));
    // A thread procedure must be a lambda without captures, so the container is passed through
    // this struct. It lives on the test's stack, and the thread must not outlive the test.
    struct Args { CWizardContainerDlg* container; } args{&m_container};
    // The requests run on a second thread so that a call that never returns becomes a failure
    // after five seconds instead of hanging the whole run.
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* a = static_cast<Args*>(p);
            a->container->HideAndWait();
            a->container->MoveAndWait(10, 10);
            return 0;
        },
        &args, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    const DWORD waited = WaitForSingleObject(thread, 5000);
    EXPECT_EQ(waited, WAIT_OBJECT_0) << "the requests did not return";
    if (waited != WAIT_OBJECT_0)
        TerminateThread(thread, 1);
    CloseHandle(thread);
}

namespace {

// A wizard page that notes when it goes away and whether the next page was
// already visible then.
class RecordingPage : public CDialog, public CWizardDlg
{
public:
    // The next page is given as a pointer to a handle because its window does not exist yet; the
    // test fills in the handle later. A null pointer leaves the check out. The log is held by
    // reference and must outlive the page.
    RecordingPage(std::vector<std::string>& log, std::string name, const HWND* next)
        : m_log(log), m_name(std::move(name)), m_next(next)
    {
    }
    ~RecordingPage() override
    {
        // The handle is read only now, when the page goes, so the entry shows the state at the
        // moment of deletion. The leading :: selects the Windows function instead of the CWnd
        // method.
        const bool nextVisible = m_next && *m_next && ::IsWindowVisible(*m_next);
        m_log.push_back("delete " + m_name + (nextVisible ? " (next visible)" : ""));
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    const HWND* m_next;
};

} // namespace

TEST_F(ContainerTest, SetPageDeletesTheOldPageBeforeTheNewOneIsShown)
{
    HWND secondWnd = nullptr;
    // Made with new and not freed by the test, because the container deletes a page when another
    // replaces it or when it goes itself.
    auto* first = new RecordingPage(m_pageLog, "first", &secondWnd);
    ASSERT_TRUE(first->Create(IDD_AREA_WIZARD, &m_container));
    // The page's window starts hidden; it is SetPage that shows it.
    EXPECT_FALSE(first->IsWindowVisible());
    m_container.SetPage(first);
    EXPECT_TRUE(first->IsWindowVisible());
    RECT r = WindowRect(*first);
    m_container.ScreenToClient(&r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);

    auto* second = new RecordingPage(m_pageLog, "second", nullptr);
    ASSERT_TRUE(second->Create(IDD_AREA_WIZARD, &m_container));
    // Has to be set before SetPage, because the first page's destructor reads it during that call.
    secondWnd = second->m_hWnd;
    m_container.SetPage(second);
    // The exact text matters: had the second page been visible already, the entry would end with
    // "(next visible)".
    EXPECT_EQ(m_pageLog, (std::vector<std::string>{"delete first"}));
    EXPECT_EQ(m_container.GetPage(), static_cast<CWizardDlg*>(second));
    EXPECT_TRUE(IsWindowVisible(secondWnd));
    r = WindowRect(secondWnd);
    m_container.ScreenToClient(&r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
}

TEST(ContainerLifetime, DestructorDestroysTheWindowAndDeletesThePage)
{
    // Declared outside the inner scope, so the log and the handles are still there after the
    // container has gone.
    std::vector<std::string> log;
    HWND containerWnd = nullptr;
    HWND pageWnd = nullptr;
    {
        CWizardContainerDlg container(nullptr);
        ASSERT_TRUE(container.Create(IDD_WIZARD_CONTAINER));
        containerWnd = container.m_hWnd;
        auto* page = new RecordingPage(log, "page", nullptr);
        ASSERT_TRUE(page->Create(IDD_AREA_WIZARD, &container));
        pageWnd = page->m_hWnd;
        container.SetPage(page);
    }
    // The handles were kept as plain values, so they can still be tested after the objects behind
    // them are gone.
    EXPECT_FALSE(IsWindow(containerWnd));
    EXPECT_FALSE(IsWindow(pageWnd));
    // One entry shows that the page object was deleted exactly once, and not just its window
    // destroyed.
    EXPECT_EQ(log, (std::vector<std::string>{"delete page"}));
}
