// The trigger executors and the key trigger's wizard page inside a real wizard
// container, posting to a window that stands in for the main dialog.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>

#include "app/CWhatExecute.h"
#include "app/CWizardContainerDlg.h"
#include "hook/HookMessages.h"
#include "resources/resource.h"
#include "tests/tools/Pump.h"
#include "tests/triggers/FakeHook.h"
#include "tests/triggers/TriggerTestBed.h"
#include "triggers/CImmediateDlg.h"
#include "triggers/CImmediateExecute.h"
#include "triggers/COnKeyExecute.h"
#include "triggers/COnKeyWizardDlg.h"

using namespace kelvora_test;

namespace {

// Only the description matters to these tests: the page text is the quoted key text followed by
// it. Capture returns null because no image is taken here.
class FakeSource : public CWhatExecute {
public:
    explicit FakeSource(const char* description) : CWhatExecute(FALSE, nullptr), m_description(description) {}
    CBitmap* Capture(CBitmap*, CWizardContainerDlg*) override { return nullptr; }
    CString Describe() override { return m_description; }

private:
    CString m_description;
};

// Puts the container under the window of m_main and lets each test start executors in it.
// Execution has three observable results: the page in the container, the calls in HookCalls() and
// the messages in m_main.Received(). m_main is declared before m_container because the container
// needs its window as long as it lives.
class TriggerSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake goes in before a test makes an executor, so that the arming done by Start is
        // recorded.
        UseFakeHook();
        m_container = std::make_unique<CWizardContainerDlg>(m_main.Wnd());
        ASSERT_TRUE(m_container->Create(IDD_WIZARD_CONTAINER, m_main.Wnd()));
        // As the main dialog shows it at a session's start.
        m_container->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0,
                                  SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        PumpFor(20);
    }

    void TearDown() override
    {
        // The container goes while its parent window still exists; m_main is destroyed only later,
        // with the fixture.
        m_container.reset();
        UseNoHook();
    }

    // Start ALT+SHIFT+F5, stop CTRL+F6: Shift only in the start set and Ctrl only in the
    // stop set, so a modifier handed on in the wrong place shows.
    std::unique_ptr<COnKeyExecute> MakeOnKey(const char* keyText, BOOL stopAfterFirst, int captureLimit = 0)
    {
        // Modifiers go in the order Shift, Ctrl, Alt: 0x80, 0, 0x80 for the start and 0, 0x80, 0
        // for the stop. keyText is independent of the codes, so a test may pass "PRINTSCREEN"
        // while VK_F5 is armed.
        return std::make_unique<COnKeyExecute>(keyText, VK_F5, 0x80, 0, 0x80, stopAfterFirst, captureLimit,
                                               VK_F6, 0, 0x80, 0, m_main.Handle(), nullptr);
    }

    COnKeyWizardDlg* ShownPage() const
    {
        // Null both when the container has no page and when its page is of another type.
        auto* page = dynamic_cast<COnKeyWizardDlg*>(m_container->GetPage());
        return page;
    }

    std::string ShownPageText() const
    {
        // The marker text makes a missing page fail the comparison readably instead of crashing on
        // a null pointer.
        COnKeyWizardDlg* page = ShownPage();
        return page ? ControlText(page->m_hWnd, IDC_WIZARD_TEXT) : "(no key page)";
    }

    std::vector<UINT> ReceivedAfterPumping()
    {
        // The executors and buttons post their messages, so nothing is recorded until the queue is
        // pumped. The result is a copy, which a later Received().clear() leaves alone.
        PumpFor(100);
        return m_main.Received();
    }

    FakeMainDialog m_main;
    std::unique_ptr<CWizardContainerDlg> m_container;
    FakeSource m_screen{"will capture the whole screen."};
};

} // namespace

TEST_F(TriggerSession, KeyStartPutsThePageUpAndArmsBothCombinations)
{
    auto execute = MakeOnKey("PRINTSCREEN", TRUE);
    EXPECT_EQ(execute->Start(m_container.get(), &m_screen), 1);
    EXPECT_EQ(ShownPageText(), "\"PRINTSCREEN\" will capture the whole screen.");
    ASSERT_NE(ShownPage(), nullptr);
    EXPECT_TRUE(IsWindowVisible(ShownPage()->m_hWnd));
    EXPECT_EQ(GetParent(ShownPage()->m_hWnd), m_container->m_hWnd);
    EXPECT_TRUE(m_container->IsWindowVisible()) << "Start leaves the container as it stands";
    EXPECT_EQ(execute->m_captureCount, 1);

    // An ASSERT, since the lines below index the first call.
    ASSERT_EQ(HookCalls().size(), 1u) << Describe(HookCalls());
    // Window, start key, Shift, Ctrl, Alt, stop key, stop Shift, stop Ctrl, stop Alt.
    const std::vector<DWORD> expected = {static_cast<DWORD>(HandleToLong(m_main.Handle())), VK_F5, 0x80, 0, 0x80,
                                         VK_F6, 0, 0x80, 0};
    EXPECT_EQ(HookCalls()[0].name, "attachKeyCapture");
    EXPECT_EQ(HookCalls()[0].args, expected);
    EXPECT_TRUE(ReceivedAfterPumping().empty()) << "the first capture comes from the user";

    // Drops the attach call, so that the description below holds only what End does.
    HookCalls().clear();
    EXPECT_EQ(execute->End(), 1);
    EXPECT_EQ(Describe(HookCalls()), "detachKeyCapture() ");
}

TEST_F(TriggerSession, WizardTextShowsTheCombinationAsNamed)
{
    FakeSource activeWindow("will capture the active window.");
    // The codes armed are still ALT+SHIFT+F5; the page must show the given string, not a name
    // worked out from the codes.
    auto execute = MakeOnKey("CTRL+ALT+SHIFT+F5", FALSE);
    execute->Start(m_container.get(), &activeWindow);
    EXPECT_EQ(ShownPageText(), "\"CTRL+ALT+SHIFT+F5\" will capture the active window.");
}

// Each case starts once and delivers two images. m_captureCount stays 1 throughout, so a limit of
// 2 is not reached even by the second image and nothing is posted, while limits 0 and 1 post a
// stop for each image, two in all.
TEST_F(TriggerSession, CapturedBringsAFreshPageAndStopsByTheCountRule)
{
    struct Case {
        BOOL stopAfterFirst;
        int captureLimit;
        bool stops;
    } const cases[] = {
        {TRUE, 0, true},    // what the page makes: stop after the first image
        {TRUE, 1, true},
        {TRUE, 2, false},   // the count is 1 after Start and only Start counts
        {FALSE, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stopAfterFirst " + std::to_string(c.stopAfterFirst) + ", limit " + std::to_string(c.captureLimit));
        // m_main serves all the cases; without this the two stops of the first case would be
        // counted again in the second.
        m_main.Received().clear();
        auto execute = MakeOnKey("PRINTSCREEN", c.stopAfterFirst, c.captureLimit);
        execute->Start(m_container.get(), &m_screen);
        COnKeyWizardDlg* first = ShownPage();
        // The handle is kept because OnCaptured replaces the page, after which the page pointer
        // must not be used to ask for its window.
        HWND firstWindow = first->m_hWnd;
        for (int capture = 0; capture < 2; ++capture)
            EXPECT_EQ(execute->OnCaptured(m_container.get(), &m_screen), 1);
        EXPECT_FALSE(IsWindow(firstWindow)) << "the page of Start was replaced";
        EXPECT_EQ(ShownPageText(), "\"PRINTSCREEN\" will capture the whole screen.");
        EXPECT_EQ(execute->m_captureCount, 1);
        const std::vector<UINT> expected =
            c.stops ? std::vector<UINT>{WM_STOP_SESSION, WM_STOP_SESSION} : std::vector<UINT>{};
        EXPECT_EQ(ReceivedAfterPumping(), expected);
        execute->End();
    }
}

TEST_F(TriggerSession, WithoutHookExportsTheSessionStillShowsItsPage)
{
    // Takes away the fake that SetUp installed. Start, OnCaptured and End must then still do their
    // window and message work, and the empty call list shows that nothing reached the fake.
    UseNoHook();
    auto execute = MakeOnKey("F5", TRUE);
    execute->Start(m_container.get(), &m_screen);
    EXPECT_EQ(ShownPageText(), "\"F5\" will capture the whole screen.");
    execute->OnCaptured(m_container.get(), &m_screen);
    EXPECT_EQ(execute->End(), 1);
    EXPECT_TRUE(HookCalls().empty());
    EXPECT_EQ(ReceivedAfterPumping(), std::vector<UINT>{WM_STOP_SESSION});
}

// Drives the page as a user would: BM_CLICK makes a button send its click notification to the
// page, and WM_COMMAND with IDCANCEL is what a dialog gets for the Esc key. Both ways of
// cancelling must post the same stop message.
TEST_F(TriggerSession, WizardButtonsPostToTheMainDialog)
{
    auto execute = MakeOnKey("PRINTSCREEN", FALSE);
    execute->Start(m_container.get(), &m_screen);
    COnKeyWizardDlg* page = ShownPage();
    ASSERT_NE(page, nullptr);

    struct Case {
        const char* what;
        std::function<void()> press;
        UINT posted;
    } const cases[] = {
        {"Capture", [&] { SendDlgItemMessageA(page->m_hWnd, IDC_WIZARD_CAPTURE, BM_CLICK, 0, 0); }, WM_CAPTURE_NOW},
        {"Cancel", [&] { SendDlgItemMessageA(page->m_hWnd, IDC_WIZARD_CANCEL, BM_CLICK, 0, 0); }, WM_STOP_SESSION},
        {"IDCANCEL", [&] { SendMessageA(page->m_hWnd, WM_COMMAND, IDCANCEL, 0); }, WM_STOP_SESSION},
    };
    for (const Case& c : cases) {
        m_main.Received().clear();
        c.press();
        EXPECT_EQ(ReceivedAfterPumping(), std::vector<UINT>{c.posted}) << c.what;
        // The pointer is also what the press functions of the remaining cases use, so the page has
        // to outlive each button.
        EXPECT_EQ(ShownPage(), page) << c.what << ": the page stays until the session ends";
        EXPECT_TRUE(IsWindow(page->m_hWnd)) << c.what;
    }
    EXPECT_FALSE(m_container->m_hidden);
    EXPECT_TRUE(m_container->IsWindowVisible());
}

TEST_F(TriggerSession, HideButtonHidesTheContainerAndMarksIt)
{
    auto execute = MakeOnKey("PRINTSCREEN", FALSE);
    execute->Start(m_container.get(), &m_screen);
    // Hiding concerns the container alone: the main dialog is told nothing, as the empty message
    // list below shows, and the session goes on.
    SendDlgItemMessageA(ShownPage()->m_hWnd, IDC_WIZARD_HIDE, BM_CLICK, 0, 0);
    PumpFor(50);
    EXPECT_FALSE(m_container->IsWindowVisible());
    EXPECT_TRUE(m_container->m_hidden);
    EXPECT_TRUE(ReceivedAfterPumping().empty());

    // Captures go on while hidden, and do not bring the container back.
    execute->OnCaptured(m_container.get(), &m_screen);
    EXPECT_FALSE(m_container->IsWindowVisible());
    EXPECT_EQ(ShownPageText(), "\"PRINTSCREEN\" will capture the whole screen.");
}

TEST_F(TriggerSession, ImmediateStartHidesTheContainerBeforeAskingForTheCapture)
{
    // Starts as true, so the test also fails when the observer never runs.
    bool containerVisibleAtCapture = true;
    // Reads the visibility while the posted message is being handled, the moment at which the main
    // dialog would take the image. Checking after Start alone would not prove the order.
    m_main.OnMessage([&](UINT message) {
        if (message == WM_CAPTURE_NOW)
            containerVisibleAtCapture = m_container->IsWindowVisible() != FALSE;
    });
    CImmediateExecute execute(m_main.Handle(), nullptr);
    EXPECT_EQ(execute.Start(m_container.get(), &m_screen), 1);
    EXPECT_FALSE(m_container->IsWindowVisible());
    EXPECT_EQ(ReceivedAfterPumping(), std::vector<UINT>{WM_CAPTURE_NOW});
    EXPECT_FALSE(containerVisibleAtCapture);

    // Leaves only what the delivered image causes: one stop from OnCaptured and nothing from End.
    m_main.Received().clear();
    EXPECT_EQ(execute.OnCaptured(m_container.get(), &m_screen), 1);
    EXPECT_EQ(execute.End(), 1);
    EXPECT_EQ(ReceivedAfterPumping(), std::vector<UINT>{WM_STOP_SESSION});
    EXPECT_TRUE(HookCalls().empty()) << "the immediate trigger arms nothing";
}

// Needs no fixture: the executor is made and inspected but not started, so neither container nor
// hook takes part.
TEST(ImmediatePage, CreateExecuteStoresItsNameAndAimsAtTheParent)
{
    // Removes what an interrupted earlier run may have left, which would upset the check for an
    // empty store below.
    DeleteTestStore();
    FakeMainDialog main;
    {
        // The inner block ends the executor, the page and the settings before the store is
        // deleted.
        CRegSettings settings(kTestStoreName);
        CImmediateDlg page(main.Wnd(), &settings);
        ASSERT_TRUE(page.Create(IDD_IMMEDIATE, main.Wnd()));
        EXPECT_EQ(page.GetName(), "Capture immediately after clicking on the \"Capture\" button");
        // Opening the page must write nothing; the selection is stored only by CreateExecute.
        EXPECT_TRUE(StoreValueNames().empty());

        // CreateExecute returns a new object that the caller owns.
        std::unique_ptr<CHowExecute> execute(page.CreateExecute());
        ASSERT_NE(dynamic_cast<CImmediateExecute*>(execute.get()), nullptr);
        EXPECT_EQ(execute->m_targetWnd, main.Handle());
        EXPECT_EQ(execute->m_settings, &settings);
        EXPECT_EQ(StoreValueNames(), std::vector<std::string>{"lastHowSelection"});
        EXPECT_EQ(ReadStoreString("lastHowSelection"), "Capture immediately after clicking on the \"Capture\" button");
        page.DestroyWindow();
    }
    DeleteTestStore();
}
