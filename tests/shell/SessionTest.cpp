// The main dialog's session control with scripted executors: an end-session that
// arrives while a session call is under way, a capture-now met during a step or while
// a failure is reported, messages without a session, a click on "Capture" while a
// session runs, a second start met inside a step or under its box, an output that runs
// out of memory, and closing the dialog during a session.
#include <gtest/gtest.h>

#include "app/CHowExecute.h"
#include "app/CKelDlg.h"
#include "app/RunningProgram.h"
#include "app/CToExecute.h"
#include "app/CWhatExecute.h"
#include "app/CWizardContainerDlg.h"
#include "app/CWizardDlg.h"
#include "framework/CFileException.h"
#include "hook/HookMessages.h"
#include "resources/resource.h"
#include "sources/CAreaDlg.h"
#include "sources/CAreaExecute.h"
#include "tests/framework/WinTestHelpers.h"
#include "tests/support/ImportPatch.h"
#include "tests/tools/Pump.h"
#include "triggers/CImmediateExecute.h"

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Stands in for the source of a session. It writes each call into the test's journal, and its
// script decides what a capture step does and which bitmap it gives. The journal is held by
// reference, so it must outlive the session that owns this object.
class ScriptedWhat : public CWhatExecute
{
public:
    using Script = std::function<CBitmap*(CBitmap* target, CWizardContainerDlg* container)>;
    ScriptedWhat(Journal& journal, Script script) : CWhatExecute(FALSE, nullptr), m_journal(journal), m_script(std::move(script)) {}
    // The entry shows when the session deletes the executor, so a test can check that all three
    // ends were called before the first deletion.
    ~ScriptedWhat() override { m_journal.push_back("~what"); }

    CBitmap* Capture(CBitmap* target, CWizardContainerDlg* container) override
    {
        // Noted before the script runs, so whatever the script adds to the journal follows this
        // entry. Without a script the step gives NULL, which stands for a step without an image.
        m_journal.push_back("what.Capture");
        return m_script ? m_script(target, container) : nullptr;
    }
    CString Describe() override { return CString("will capture nothing."); }
    void End() override { m_journal.push_back("what.End"); }

private:
    Journal& m_journal;
    Script m_script;
};

// Stands in for the trigger. Its script runs inside Start, while the session is still being
// started. Without a script nothing asks for a capture, and the test posts its own WM_CAPTURE_NOW.
class ScriptedHow : public CHowExecute
{
public:
    using Script = std::function<void(CWizardContainerDlg* container)>;
    ScriptedHow(Journal& journal, Script start) : CHowExecute(nullptr, nullptr), m_journal(journal), m_start(std::move(start)) {}
    ~ScriptedHow() override { m_journal.push_back("~how"); }

    int OnCaptured(CWizardContainerDlg*, CWhatExecute*) override
    {
        m_journal.push_back("how.OnCaptured");
        return 1;
    }
    int Start(CWizardContainerDlg* container, CWhatExecute*) override
    {
        m_journal.push_back("how.Start");
        if (m_start)
            m_start(container);
        return 1;
    }
    int End() override
    {
        m_journal.push_back("how.End");
        return 1;
    }

private:
    Journal& m_journal;
    Script m_start;
};

// Where a scripted output runs out of memory, as the animated GIF's coder can.
enum class OutOfMemory { Never, FirstOutput, Finish };

// Stands in for the output. It keeps the handle of each image it gets, and the length of that list
// serves as the image number, so clearing the list between sessions makes the numbering start at 1
// again.
class ScriptedTo : public CToExecute
{
public:
    // Runs with the number of each image (from 1) once it is noted.
    using Script = std::function<void(size_t image)>;
    ScriptedTo(Journal& journal, std::vector<HBITMAP>& images, OutOfMemory outOfMemory = OutOfMemory::Never,
               Script output = nullptr)
        : CToExecute(nullptr), m_journal(journal), m_images(images), m_outOfMemory(outOfMemory),
          m_output(std::move(output))
    {
    }
    ~ScriptedTo() override { m_journal.push_back("~to"); }

    int Output(CBitmap* image) override
    {
        m_journal.push_back("to.Output");
        // Only the handle's value is kept. The step deletes the bitmap afterwards, and the tests
        // later ask GetObjectType about the value, which gives 0 for a deleted object.
        m_images.push_back(static_cast<HBITMAP>(*image));
        // The image is already noted when this throws, so a test sees the failed one in its count.
        // From the second image on the size is no longer 1 and the output works.
        if (m_outOfMemory == OutOfMemory::FirstOutput && m_images.size() == 1)
            throw std::bad_alloc();
        // The script may show a box, pump messages or throw; an exception passes through Output to
        // the session as one from a real coder would.
        if (m_output)
            m_output(m_images.size());
        return 1;
    }
    int Finish() override
    {
        // Noted before the throw, so the journal of an end reads the same whether Finish succeeds
        // or runs out of memory.
        m_journal.push_back("to.Finish");
        if (m_outOfMemory == OutOfMemory::Finish)
            throw std::bad_alloc();
        return 1;
    }

private:
    Journal& m_journal;
    std::vector<HBITMAP>& m_images;
    OutOfMemory m_outOfMemory;
    Script m_output;
};

// The real main dialog, with the session start open to the test.
class SessionDlg : public CKelDlg
{
public:
    using CKelDlg::StartSession;
    CWizardContainerDlg* Container() const { return m_container; }
    CWhatExecute* What() const { return m_whatExecute; }
    void SetOptions(BOOL hide, BOOL mouse)
    {
        // Sets the members directly, not the check boxes or the stored settings; the next session
        // start works from them.
        m_hide = hide;
        m_captureMouse = mouse;
    }
    CAreaDlg* AreaPage() const { return dynamic_cast<CAreaDlg*>(m_areaDlg); }
    // Selects the What entry of that name, as the list's selection change does.
    void ChooseWhat(UINT nameId)
    {
        CString name;
        name.LoadString(nameId);
        // SelectString selects without sending the parent a selection-change notice, so the
        // handler is called by hand. The search starts at the top of the list (-1) and takes the
        // first entry that begins with the name.
        m_whatCombo.SelectString(-1, name);
        OnWhatSelChange();
    }
};

CBitmap* SmallImage(CBitmap* target)
{
    // A 4 x 4 bitmap of 32 bits per pixel with no initial bits, so its pixel contents are
    // undefined. The tests look at the handle and its lifetime, not at the picture.
    target->CreateBitmap(4, 4, 1, 32, nullptr);
    return target;
}

DWORD ReadSetting(const char* name)
{
    // Preset to a value that is neither TRUE nor FALSE. The result of the call is not checked, so
    // a missing setting comes back as 0xFFFFFFFF and fails the comparison in the test.
    DWORD value = 0xFFFFFFFF;
    DWORD size = sizeof value;
    RegGetValueA(HKEY_CURRENT_USER, "Software\\Trevalt\\Kelvora", name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
}

// Gives each test a real main dialog and scripted executors that report into one journal. Tests
// and dialog share a thread, so posted messages are handled just when something pumps: the Pump
// helpers, a drain inside a step, or the loop of a message box.
class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The step pictures are read from img\ beside the test program.
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        *strrchr(path, '\\') = '\0';
        SetCurrentDirectoryA(path);
        // A failed assertion here makes the framework skip the test body, so no test runs on a
        // dialog that was not created.
        ASSERT_TRUE(m_dlg.Create(IDD_KELVORA_DIALOG));
        kelvora_test::PumpFor(100);
    }

    void TearDown() override
    {
        // A test that stops at a failed assertion can leave its session running. The session is
        // ended through the message loop first, because the executors it owns still write to this
        // fixture's journal.
        if (m_dlg.SessionRunning()) {
            m_dlg.PostMessage(WM_STOP_SESSION);
            kelvora_test::PumpUntil([&] { return !m_dlg.SessionRunning(); });
        }
        m_dlg.DestroyWindow();
    }

    void Start(ScriptedWhat::Script capture, ScriptedHow::Script start, OutOfMemory outOfMemory = OutOfMemory::Never)
    {
        // The session takes the three executors over and deletes them at its end, as the "~"
        // entries show. A test must not delete them or use them after that.
        m_dlg.StartSession(new ScriptedWhat(m_journal, std::move(capture)), new ScriptedHow(m_journal, std::move(start)),
                           new ScriptedTo(m_journal, m_images, outOfMemory));
    }

    bool WaitForEnd()
    {
        // The end comes through posted messages, so the loop has to run for it. Callers assert the
        // result, since the journal is incomplete while the session still runs.
        return kelvora_test::PumpUntil([&] { return !m_dlg.SessionRunning(); });
    }

    // Declared before the dialog, and members are destroyed in reverse order, so the journal and
    // the image list are still there while the dialog is destroyed.
    Journal m_journal;
    std::vector<HBITMAP> m_images;
    SessionDlg m_dlg;
};

// The journal of a complete end: source, trigger and output are all closed before the first of
// them is deleted. A test that expects exactly this once also proves that the end did not run
// twice.
const Journal kEnd = {"what.End", "how.End", "to.Finish", "~what", "~how", "~to"};

Journal Then(Journal a, const Journal& b)
{
    // The first list is taken by value, so the append changes a copy and the shared constants stay
    // as they are.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// The trigger's start posts the capture-now, and the step posts an end-session that it then meets
// in its own drain. If the end ran right there, the container and the executors would be deleted
// under the running step. The journal must therefore show the output and the trigger's notice
// first and the whole end after them.
TEST_F(SessionTest, EndSessionInsideACaptureStepWaitsUntilTheStepIsOver)
{
    Start(
        [&](CBitmap* target, CWizardContainerDlg* container) {
            m_dlg.PostMessage(WM_STOP_SESSION);
            container->HideAndWait(); // handles the end-session in its drain
            // Asked after the drain, at the moment an early end would already have destroyed the
            // window.
            m_journal.push_back(IsWindow(*container) ? "container alive" : "container gone");
            return SmallImage(target);
        },
        [&](CWizardContainerDlg*) { m_dlg.PostMessage(WM_CAPTURE_NOW); });
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_journal, Then({"how.Start", "what.Capture", "container alive", "to.Output", "how.OnCaptured"}, kEnd));
    EXPECT_EQ(m_dlg.Container(), nullptr);
    EXPECT_TRUE(m_dlg.IsWindowVisible());
}

// The same deferral for the trigger's Start: the end-session handled in its drain waits until
// Start has returned.
TEST_F(SessionTest, EndSessionInsideStartWaitsAndSwallowsTheLaterCaptureNow)
{
    Start(nullptr, [&](CWizardContainerDlg* container) {
        m_dlg.PostMessage(WM_STOP_SESSION);
        container->HideAndWait();
        m_journal.push_back(IsWindow(*container) ? "container alive" : "container gone");
        // As the immediate trigger does after its hide: the session is ending already.
        m_dlg.PostMessage(WM_CAPTURE_NOW);
    });
    ASSERT_TRUE(WaitForEnd());
    // No "what.Capture" appears: the capture-now posted after the stop begins no step, since the
    // session is already ending.
    EXPECT_EQ(m_journal, Then({"how.Start", "container alive"}, kEnd));
}

TEST_F(SessionTest, CaptureNowHandledDuringAStepIsDroppedAndTheNextOneTakesItsOwnStep)
{
    int calls = 0;
    Start(
        [&](CBitmap* target, CWizardContainerDlg* container) {
            // Just the first call posts a request of its own. If that request were kept instead of
            // dropped it would lead to a second call, and the counter keeps that from repeating
            // without end.
            if (++calls == 1) {
                m_dlg.PostMessage(WM_CAPTURE_NOW);
                container->HideAndWait(); // meets the capture-now in its drain
            }
            return SmallImage(target);
        },
        [&](CWizardContainerDlg*) { m_dlg.PostMessage(WM_CAPTURE_NOW); });
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return !m_images.empty(); }));
    // Gives a request that was wrongly queued the time to produce its image before the count is
    // checked.
    kelvora_test::PumpFor(200);
    ASSERT_EQ(m_images.size(), 1u) << "the request met inside the step took an image";

    // A request after the step is a step of its own.
    m_dlg.PostMessage(WM_CAPTURE_NOW);
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return m_images.size() == 2; }));
    m_dlg.PostMessage(WM_STOP_SESSION);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_journal, Then({"how.Start", "what.Capture", "to.Output", "how.OnCaptured", "what.Capture", "to.Output",
                               "how.OnCaptured"},
                              kEnd));
    ASSERT_EQ(m_images.size(), 2u);
    // Every step released its bitmap.
    for (HBITMAP image : m_images)
        EXPECT_EQ(GetObjectType(image), 0u);
}

TEST_F(SessionTest, AStepWithoutAnImageTellsNobodyAndTheSessionGoesOn)
{
    Start(nullptr, [&](CWizardContainerDlg*) { m_dlg.PostMessage(WM_CAPTURE_NOW); });
    // Two entries are the trigger's start and the capture. The further pumping then gives an
    // output, a notice to the trigger or an end the chance to show up, and none may.
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return m_journal.size() == 2; }));
    kelvora_test::PumpFor(200);
    EXPECT_TRUE(m_dlg.SessionRunning());
    EXPECT_EQ(m_journal, (Journal{"how.Start", "what.Capture"}));
}

// These messages can arrive late from hooks or from the queue, when no executors or container
// exist. Each handler has to notice that and return 0. The same is checked before the first
// session and after one has ended.
TEST_F(SessionTest, MessagesWithoutASessionChangeNothing)
{
    const UINT messages[] = {WM_CAPTURE_NOW, WM_STOP_SESSION, WM_HOOK_BUTTONDOWN, WM_HOOK_BUTTONUP, WM_HOOK_MOUSEMOVE};
    for (UINT message : messages)
        EXPECT_EQ(m_dlg.SendMessage(message, 0, 0x00100020), 0) << std::hex << message;
    EXPECT_FALSE(m_dlg.SessionRunning());

    Start(nullptr, nullptr);
    m_dlg.PostMessage(WM_STOP_SESSION);
    ASSERT_TRUE(WaitForEnd());
    // A second end-session and a late capture-now after the end.
    m_dlg.SendMessage(WM_STOP_SESSION);
    m_dlg.SendMessage(WM_CAPTURE_NOW);
    // One set of end entries although the end-session came twice: the second found nothing left to
    // close or delete.
    EXPECT_EQ(m_journal, Then({"how.Start"}, kEnd));
}

TEST_F(SessionTest, CaptureClickWhileASessionRunsKeepsTheSession)
{
    Start(nullptr, nullptr);
    CWhatExecute* what = m_dlg.What();
    CWizardContainerDlg* container = m_dlg.Container();
    // Sent rather than posted, so the click handler has finished when the call returns; the
    // pumping afterwards covers whatever it may have posted.
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    kelvora_test::PumpFor(100);
    // Comparing the pointers shows that neither the source nor the container was replaced, and the
    // journal shows that nothing was ended or started again.
    EXPECT_EQ(m_dlg.What(), what);
    EXPECT_EQ(m_dlg.Container(), container);
    EXPECT_TRUE(IsWindow(*container));
    EXPECT_EQ(m_journal, (Journal{"how.Start"}));
}

TEST_F(SessionTest, HideOptionHidesTheDialogForTheSessionAndTheContainerStaysOnTop)
{
    // Each row turns on one option and leaves the other off, so settings stored under each other's
    // names would fail the comparison.
    const struct { BOOL hide, mouse; } cases[] = {{TRUE, FALSE}, {FALSE, TRUE}};
    for (const auto& c : cases) {
        m_dlg.SetOptions(c.hide, c.mouse);
        Start(nullptr, nullptr);
        CWizardContainerDlg* container = m_dlg.Container();
        ASSERT_NE(container, nullptr);
        // IsWindowVisible returns a BOOL, which is turned into a bool before it is compared with
        // the negated option.
        EXPECT_EQ(m_dlg.IsWindowVisible() != 0, !c.hide) << "hide=" << c.hide;
        EXPECT_TRUE(container->IsWindowVisible());
        EXPECT_TRUE(container->GetExStyle() & WS_EX_TOPMOST);
        EXPECT_NE(GetForegroundWindow(), container->m_hWnd) << "shown without activation";
        EXPECT_EQ(ReadSetting("hide"), static_cast<DWORD>(c.hide));
        EXPECT_EQ(ReadSetting("mouse"), static_cast<DWORD>(c.mouse));
        m_dlg.PostMessage(WM_STOP_SESSION);
        ASSERT_TRUE(WaitForEnd());
        EXPECT_TRUE(m_dlg.IsWindowVisible()) << "shown again, hide=" << c.hide;
    }
}

TEST_F(SessionTest, SecondStartShowsTheHiddenWizardWhereItStoodWithoutActivatingIt)
{
    m_dlg.SetOptions(TRUE, FALSE);
    Start(nullptr, nullptr);
    CWizardContainerDlg* container = m_dlg.Container();
    RECT before;
    // The place before hiding is compared with the place after showing, so a container that is
    // shown in another corner or moved back to a start position fails.
    container->GetWindowRect(&before);
    // As the key trigger's Hide button hides it.
    container->m_hidden = TRUE;
    container->ShowWindow(SW_HIDE);

    // The answer value tells the second start that a running program took the message; a window
    // that does not know the message would give another result.
    EXPECT_EQ(m_dlg.SendMessage(ShowRunningMessage()), kShowRunningAnswer);
    EXPECT_TRUE(container->IsWindowVisible());
    EXPECT_FALSE(container->m_hidden) << "shown, so no longer hidden for the sources";
    EXPECT_TRUE(container->GetExStyle() & WS_EX_TOPMOST);
    RECT after;
    container->GetWindowRect(&after);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_NE(GetForegroundWindow(), container->m_hWnd) << "shown without activation";
    EXPECT_FALSE(m_dlg.IsWindowVisible()) << "the dialog stays hidden for the session";
    EXPECT_EQ(m_journal, (Journal{"how.Start"}));
}

// The step hides the container so that it is not in the picture. A second start that arrives in
// the drain must be answered at once, but the showing has to wait until the step is over.
TEST_F(SessionTest, SecondStartDuringAStepShowsTheWizardOnceTheStepIsOver)
{
    m_dlg.SetOptions(TRUE, FALSE);
    BOOL answered = FALSE;
    // Starts as TRUE, and the answer above as FALSE, so a step that did not run its script fails
    // both expectations.
    BOOL shownInStep = TRUE;
    Start(
        [&](CBitmap* target, CWizardContainerDlg* container) {
            container->HideAndWait();
            // A second start met in the step's drain, before the picture is taken.
            answered = ShowRunningProgram();
            shownInStep = container->IsWindowVisible();
            return SmallImage(target);
        },
        [&](CWizardContainerDlg*) { m_dlg.PostMessage(WM_CAPTURE_NOW); });
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return !m_images.empty(); }));
    EXPECT_TRUE(answered) << "the running program answered the second start";
    EXPECT_FALSE(shownInStep) << "the wizard shown inside the step, so in its picture";
    CWizardContainerDlg* container = m_dlg.Container();
    ASSERT_NE(container, nullptr);
    // The container comes back some time after the image was noted, so the loop has to run until
    // then. The assertion before it makes sure that the session still has a container.
    EXPECT_TRUE(kelvora_test::PumpUntil([&] { return container->IsWindowVisible() != FALSE; }))
        << "the wizard shown once the step is over";
    EXPECT_TRUE(container->GetExStyle() & WS_EX_TOPMOST);
    EXPECT_FALSE(m_dlg.IsWindowVisible()) << "the dialog stays hidden for the session";
}

TEST_F(SessionTest, SecondStartWithoutASessionFindsTheDialogAndBringsItBack)
{
    // This is how a second start finds the window to send its message to, so the marked window
    // must be the main dialog and no other.
    EXPECT_EQ(FindMarkedMainWindow(), m_dlg.m_hWnd);
    m_dlg.ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(m_dlg.IsIconic());

    EXPECT_EQ(m_dlg.SendMessage(ShowRunningMessage()), kShowRunningAnswer);
    EXPECT_FALSE(m_dlg.IsIconic());
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_EQ(GetForegroundWindow(), m_dlg.m_hWnd);
}

TEST_F(SessionTest, SecondStartBringsTheDialogsBoxToTheFrontWhileItIsUp)
{
    // In the second row the box still exists and still belongs to the dialog but is hidden. The
    // second start must then choose the dialog, since a window that merely exists is no use in
    // front.
    const struct { const char* what; bool boxUp; } cases[] = {{"box up", true}, {"box hidden again", false}};
    for (const auto& c : cases) {
        // A box as the dialog shows one: owned by the dialog, which it disables, and active.
        HWND box = CreateWindowExA(0, "STATIC", "box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 100,
                                   m_dlg.m_hWnd, nullptr, nullptr, nullptr);
        ASSERT_NE(box, nullptr);
        // A modal box disables its owner while it is up; this window has no such loop of its own,
        // so the test does it.
        m_dlg.EnableWindow(FALSE);
        SetForegroundWindow(box);
        kelvora_test::PumpFor(50);
        if (!c.boxUp) {
            ShowWindow(box, SW_HIDE);
            m_dlg.EnableWindow(TRUE);
        }

        EXPECT_EQ(m_dlg.SendMessage(ShowRunningMessage()), kShowRunningAnswer) << c.what;
        EXPECT_EQ(GetForegroundWindow(), c.boxUp ? box : m_dlg.m_hWnd) << c.what;
        // The owner is enabled before the box goes. Destroying an active window whose owner is
        // disabled lets Windows activate some other program's window instead.
        m_dlg.EnableWindow(TRUE);
        DestroyWindow(box);
    }
}

namespace {

const char kOutOfMemoryText[] = "Not enough memory to complete this operation.";

CBitmap* CaptureSmallImage(CBitmap* target, CWizardContainerDlg*)
{
    return SmallImage(target);
}

// Runs once inside the loop of the box a step shows, from a thread timer.
std::function<void()> g_insideBox;

void CALLBACK RunInsideBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Thread timers repeat, and the script can run a message loop of its own. Killing the timer
    // first keeps the script from being entered a second time.
    KillTimer(nullptr, timer);
    if (g_insideBox)
        g_insideBox();
}

// Carries the owner into the enumeration and the window found out of it.
struct OwnedBox {
    HWND owner;
    HWND box;
};

BOOL CALLBACK FindOwnedBox(HWND window, LPARAM param)
{
    OwnedBox* found = reinterpret_cast<OwnedBox*>(param);
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    // "#32770" is the window class of dialogs, which message boxes have as well. The main dialog
    // and the container may share it, so the owner is what singles out the box. TRUE goes on to
    // the next window, FALSE ends the search.
    if (lstrcmpA(className, "#32770") != 0 || !IsWindowVisible(window) || GetWindow(window, GW_OWNER) != found->owner)
        return TRUE;
    found->box = window;
    return FALSE;
}

// The visible box of this thread owned by owner, or NULL.
HWND BoxOwnedBy(HWND owner)
{
    OwnedBox found = {owner, nullptr};
    // The result is not used: it is also FALSE when the callback stops early. The box member stays
    // NULL when nothing matched, and that is the answer.
    EnumThreadWindows(GetCurrentThreadId(), FindOwnedBox, reinterpret_cast<LPARAM>(&found));
    return found.box;
}

} // namespace

// The output shows a real message box, which holds the step inside its loop. From a timer in that
// loop the test puts another window in front, makes the second start and notes which window is in
// front afterwards. It must be the box, because the dialog is disabled and waits for it.
TEST_F(SessionTest, SecondStartWhileAStepsBoxIsUpBringsTheBoxToTheFront)
{
    // Another program's window, which the user clicks while the box is up.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_CAPTION | WS_VISIBLE, 500, 300, 200, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    for (BOOL hide : {TRUE, FALSE}) {
        SCOPED_TRACE(hide ? "dialog hidden" : "dialog shown");
        // The output script acts on image 1, so the list has to start empty for each of the two
        // sessions.
        m_images.clear();
        m_dlg.SetOptions(hide, FALSE);
        HWND box = nullptr;
        HWND frontBefore = nullptr;
        HWND front = nullptr;
        bool answered = false;
        g_insideBox = [&] {
            // The order matters: the box is looked up first, the other window is brought forward
            // and checked, then comes the second start. The front window is noted before the box
            // is told to close, since closing it changes the activation.
            box = BoxOwnedBy(m_dlg.m_hWnd);
            SetForegroundWindow(other);
            frontBefore = GetForegroundWindow();
            answered = ShowRunningProgram();
            front = GetForegroundWindow();
            // IDOK is posted, not sent, so this callback returns to the box's loop before the box
            // goes away. If no box was found, nothing is posted and the wait below fails.
            if (box)
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        };
        m_dlg.StartSession(new ScriptedWhat(m_journal, CaptureSmallImage),
                           new ScriptedHow(m_journal, [&](CWizardContainerDlg*) { m_dlg.PostMessage(WM_CAPTURE_NOW); }),
                           new ScriptedTo(m_journal, m_images, OutOfMemory::Never, [&](size_t image) {
                               if (image != 1)
                                   return;
                               // As the program's boxes are: owned by the main dialog.
                               SetTimer(nullptr, 0, 100, RunInsideBox);
                               // This call returns when the box is closed, so the timer has to be
                               // set before it. Its messages are dispatched by the box's own loop.
                               MessageBoxA(m_dlg.m_hWnd, "The image could not be written.", "Kelvora",
                                           MB_OK | MB_ICONSTOP);
                           }));
        // Both parts are needed: the box must have been found by the timer and must be gone again
        // before the results are compared.
        ASSERT_TRUE(kelvora_test::PumpUntil([&] { return box && !IsWindow(box); })) << "the box answered";
        // The script refers to variables of this pass of the loop, so it is dropped before they go
        // out of scope.
        g_insideBox = nullptr;
        EXPECT_TRUE(answered) << "the running program answered the second start";
        EXPECT_EQ(frontBefore, other) << "the other program in front before the second start";
        EXPECT_EQ(front, box) << "the box in front";

        // The session goes on.
        m_dlg.PostMessage(WM_CAPTURE_NOW);
        // A second image shows that the step behind the box was closed properly and that a new
        // request is taken.
        EXPECT_TRUE(kelvora_test::PumpUntil([&] { return m_images.size() == 2; }));
        m_dlg.PostMessage(WM_STOP_SESSION);
        ASSERT_TRUE(WaitForEnd());
    }
    DestroyWindow(other);
}

// Finish throws in the middle of the end, with the source and trigger closed but nothing deleted
// yet. The exception must be caught and reported there, and the remaining work still done, or the
// dialog would stay hidden with a session that cannot be ended.
TEST_F(SessionTest, OutOfMemoryInFinishIsReportedOnceAndTheSessionStillEnds)
{
    // The dialog is hidden for the session, so that its being visible at the end proves it was
    // shown again.
    m_dlg.SetOptions(TRUE, FALSE);
    MessageBoxWatcher watcher;
    Start(CaptureSmallImage, [&](CWizardContainerDlg*) { m_dlg.PostMessage(WM_CAPTURE_NOW); }, OutOfMemory::Finish);
    // The plain handle is kept because the container object no longer exists after the end, while
    // IsWindow can still be asked about a handle.
    HWND container = m_dlg.Container()->m_hWnd;
    ASSERT_FALSE(m_dlg.IsWindowVisible());
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return m_images.size() == 1; }));

    m_dlg.PostMessage(WM_STOP_SESSION);
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return !watcher.Boxes().empty(); }));
    // Goes on pumping after the first box, so that a second report of the same failure would be
    // counted.
    kelvora_test::PumpFor(200);
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].text, kOutOfMemoryText);
    EXPECT_TRUE(watcher.Boxes()[0].hasIcon);
    // The rest of the end ran: executors deleted, container gone, dialog back.
    EXPECT_EQ(m_journal, Then({"how.Start", "what.Capture", "to.Output", "how.OnCaptured"}, kEnd));
    EXPECT_FALSE(m_dlg.SessionRunning());
    EXPECT_EQ(m_dlg.Container(), nullptr);
    EXPECT_FALSE(IsWindow(container));
    EXPECT_TRUE(m_dlg.IsWindowVisible());

    // A later session works as ever.
    m_journal.clear();
    m_images.clear();
    // The scripted output gets its default here and does not fail, so this session has to end
    // without another box.
    Start(CaptureSmallImage, [&](CWizardContainerDlg*) { m_dlg.PostMessage(WM_CAPTURE_NOW); });
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return m_images.size() == 1; }));
    m_dlg.PostMessage(WM_STOP_SESSION);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_journal, Then({"how.Start", "what.Capture", "to.Output", "how.OnCaptured"}, kEnd));
    EXPECT_EQ(watcher.Boxes().size(), 1u);
}

// The same exception from Output costs one image and not the session. The step stops at the failed
// output, so the trigger hears nothing of it, but its bitmap must be released on that path too.
TEST_F(SessionTest, OutOfMemoryInOutputEndsThatStepAndTheSessionGoesOn)
{
    MessageBoxWatcher watcher;
    Start(CaptureSmallImage, [&](CWizardContainerDlg*) { m_dlg.PostMessage(WM_CAPTURE_NOW); }, OutOfMemory::FirstOutput);
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return !watcher.Boxes().empty(); }));
    kelvora_test::PumpFor(200);
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].text, kOutOfMemoryText);
    // The trigger is not told of that image, and the step's bitmap is released.
    EXPECT_EQ(m_journal, (Journal{"how.Start", "what.Capture", "to.Output"}));
    EXPECT_TRUE(m_dlg.SessionRunning());
    ASSERT_EQ(m_images.size(), 1u);
    // Zero means that the bitmap was deleted although the exception left the step early.
    EXPECT_EQ(GetObjectType(m_images[0]), 0u);

    m_dlg.PostMessage(WM_CAPTURE_NOW);
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return m_images.size() == 2; }));
    m_dlg.PostMessage(WM_STOP_SESSION);
    ASSERT_TRUE(WaitForEnd());
    // The first step lacks "how.OnCaptured", the second has it: the failure left nothing behind
    // that hinders the next step.
    EXPECT_EQ(m_journal, Then({"how.Start", "what.Capture", "to.Output", "what.Capture", "to.Output", "how.OnCaptured"},
                              kEnd));
    EXPECT_EQ(watcher.Boxes().size(), 1u);
}

// A report is a box with its own loop, so messages waiting in the queue are handled while the
// failed step is still under way. Capture requests met there must be dropped, and an end-session
// met there must wait until the report is over.
TEST_F(SessionTest, RequestsWhileAFailureIsReportedStartNothingAndAStopEndsTheSessionAfterIt)
{
    struct Case {
        const char* failure;
        std::function<void()> fail;
        bool toldTrigger; // the output returned: the trigger hears of the image
    };
    // The first failure shows its box itself and returns, so the step counts as done and the
    // trigger is told. The other two throw out of Output and leave the report to the session, so
    // the trigger is not told.
    const Case cases[] = {
        {"the output's own box", [] { AfxMessageBox("The image could not be written.", MB_OK | MB_ICONSTOP); }, true},
        {"a file exception", [] { CFileException::ThrowOsError(ERROR_ACCESS_DENIED, "shot0001.bmp"); }, false},
        {"no memory", [] { throw std::bad_alloc(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        m_journal.clear();
        m_images.clear();
        // A new watcher for each case, so the box counts of 1 and 2 below belong to this case
        // alone.
        MessageBoxWatcher watcher;
        // Image 1 fails with three requests waiting; image 3 fails with an end-session
        // and a request waiting. Their reports are the boxes that handle them.
        m_dlg.StartSession(new ScriptedWhat(m_journal, CaptureSmallImage),
                           new ScriptedHow(m_journal, [&](CWizardContainerDlg*) { m_dlg.PostMessage(WM_CAPTURE_NOW); }),
                           new ScriptedTo(m_journal, m_images, OutOfMemory::Never, [&](size_t image) {
                               if (image == 1) {
                                   for (int i = 0; i < 3; ++i)
                                       m_dlg.PostMessage(WM_CAPTURE_NOW);
                                   c.fail();
                               }
                               if (image == 3) {
                                   m_dlg.PostMessage(WM_STOP_SESSION);
                                   m_dlg.PostMessage(WM_CAPTURE_NOW);
                                   c.fail();
                               }
                           }));
        ASSERT_TRUE(kelvora_test::PumpUntil([&] { return !watcher.Boxes().empty(); }));
        kelvora_test::PumpFor(300);
        // The three requests posted with image 1 have been met by now. One that was kept would
        // have made image 2 and, after it, shifted the failure at image 3.
        ASSERT_EQ(m_images.size(), 1u) << "a request during the report took an image";
        ASSERT_EQ(watcher.Boxes().size(), 1u);
        EXPECT_TRUE(m_dlg.SessionRunning());

        m_dlg.PostMessage(WM_CAPTURE_NOW);
        ASSERT_TRUE(kelvora_test::PumpUntil([&] { return m_images.size() == 2; }));
        // Leads to image 3, whose script posts the stop itself. No stop is posted here, so the
        // session can end just through the one met during the report.
        m_dlg.PostMessage(WM_CAPTURE_NOW);
        ASSERT_TRUE(WaitForEnd());
        kelvora_test::PumpFor(100);
        EXPECT_EQ(watcher.Boxes().size(), 2u);
        Journal failed = {"what.Capture", "to.Output"};
        if (c.toldTrigger)
            failed.push_back("how.OnCaptured");
        const Journal written = {"what.Capture", "to.Output", "how.OnCaptured"};
        // Three steps in order: image 1 failed, image 2 written, image 3 failed, then one complete
        // end. The request posted behind the stop adds no step.
        EXPECT_EQ(m_journal, Then(Then(Then(Then({"how.Start"}, failed), written), failed), kEnd));
        for (HBITMAP image : m_images)
            EXPECT_EQ(GetObjectType(image), 0u);
    }
}

namespace {

// Global because the replacement for MessageBeep is a plain function and cannot carry a reference
// to the test. Tests that use it clear it first.
std::vector<UINT> g_beeps;

// Called in place of the system function, so its parameters, result and calling convention must
// match those of MessageBeep. It notes the sound type and reports success.
BOOL WINAPI NotedBeep(UINT type)
{
    g_beeps.push_back(type);
    return TRUE;
}

} // namespace

// A dropped request would otherwise look like a lost key press, so each one is answered with a
// sound. The cases cover the places where a request can meet a running step: a drain, the loop of
// a failure box, and the time after a stop.
TEST_F(SessionTest, EachDroppedRequestIsAnsweredWithTheWarningSound)
{
    struct Case {
        const char* when;
        // Runs inside the first step's output, with the step under way.
        std::function<void()> duringStep;
        size_t dropped;
    };
    const Case cases[] = {
        {"two requests met in a drain of the step",
         [&] {
             m_dlg.PostMessage(WM_CAPTURE_NOW);
             m_dlg.PostMessage(WM_CAPTURE_NOW);
             m_dlg.Container()->HideAndWait();
         },
         2},
        {"a request while the step's failure box is up",
         [&] {
             m_dlg.PostMessage(WM_CAPTURE_NOW);
             AfxMessageBox("The image could not be written.", MB_OK | MB_ICONSTOP);
         },
         1},
        {"a request after a stop, while the step still runs",
         [&] {
             m_dlg.PostMessage(WM_STOP_SESSION);
             m_dlg.PostMessage(WM_CAPTURE_NOW);
             m_dlg.Container()->HideAndWait();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        m_journal.clear();
        m_images.clear();
        g_beeps.clear();
        MessageBoxWatcher watcher;
        // Lasts to the end of this pass of the loop, so the real MessageBeep is back before the
        // next case sets its own replacement.
        ScopedImportPatch beep("user32.dll", "MessageBeep", reinterpret_cast<void*>(&NotedBeep));
        m_dlg.StartSession(new ScriptedWhat(m_journal, CaptureSmallImage),
                           new ScriptedHow(m_journal, [&](CWizardContainerDlg*) { m_dlg.PostMessage(WM_CAPTURE_NOW); }),
                           new ScriptedTo(m_journal, m_images, OutOfMemory::Never, [&](size_t image) {
                               if (image == 1)
                                   c.duringStep();
                           }));
        ASSERT_TRUE(kelvora_test::PumpUntil([&] { return !m_images.empty(); }));
        kelvora_test::PumpFor(200);
        EXPECT_EQ(m_images.size(), 1u);
        // Compares number and kind together: for two dropped requests the list must hold exactly
        // two MB_ICONWARNING entries.
        EXPECT_EQ(g_beeps, std::vector<UINT>(c.dropped, MB_ICONWARNING));

        // A request once the step is over takes its image without a sound.
        if (m_dlg.SessionRunning()) {
            m_dlg.PostMessage(WM_CAPTURE_NOW);
            ASSERT_TRUE(kelvora_test::PumpUntil([&] { return m_images.size() == 2; }));
            m_dlg.PostMessage(WM_STOP_SESSION);
        }
        ASSERT_TRUE(WaitForEnd());
        // Still the number from the first step: the request that was taken, the stop and the end
        // made no sound.
        EXPECT_EQ(g_beeps.size(), c.dropped);
    }
}

TEST_F(SessionTest, AStartKeyLetGoAfterTheStopKeyIsAnsweredWithTheWarningSound)
{
    // The stop key and then the start key went down in the session, and the stop key came
    // up first: the start key's request, which carries its key, comes after the end. A
    // late request of a page or source carries none and is not the user's press.
    const LPARAM released = static_cast<LPARAM>(static_cast<LONG>(0xC0430001u));
    g_beeps.clear();
    ScopedImportPatch beep("user32.dll", "MessageBeep", reinterpret_cast<void*>(&NotedBeep));
    m_dlg.StartSession(new ScriptedWhat(m_journal, CaptureSmallImage), new ScriptedHow(m_journal, nullptr),
                       new ScriptedTo(m_journal, m_images));
    // All three messages are in the queue before the first is handled. The stop ends the session,
    // so both capture requests come too late; they differ just in the key and its data. The value
    // goes through LONG so that its top bit is sign-extended where LPARAM has 64 bits.
    m_dlg.PostMessage(WM_STOP_SESSION, VK_F9, released);
    m_dlg.PostMessage(WM_CAPTURE_NOW, VK_F5, released);
    m_dlg.PostMessage(WM_CAPTURE_NOW);
    ASSERT_TRUE(WaitForEnd());
    kelvora_test::PumpFor(200);
    EXPECT_TRUE(m_images.empty());
    // One sound for two late requests: the one that carries VK_F5 is answered, the one without a
    // key is passed over in silence.
    EXPECT_EQ(g_beeps, std::vector<UINT>{MB_ICONWARNING});
}

TEST_F(SessionTest, AStartKeyPressedWhileTheStepBeforeRanIsDroppedAndOnePressedAfterItIsTaken)
{
    // A press made while a picture is written waits in the queue until the step ends; taken
    // then, its picture would be of a later moment. A press made after the step is taken.
    const LPARAM released = static_cast<LPARAM>(static_cast<LONG>(0xC03F0001u));
    g_beeps.clear();
    ScopedImportPatch beep("user32.dll", "MessageBeep", reinterpret_cast<void*>(&NotedBeep));
    m_dlg.StartSession(new ScriptedWhat(m_journal, CaptureSmallImage), new ScriptedHow(m_journal, nullptr),
                       new ScriptedTo(m_journal, m_images, OutOfMemory::Never, [&](size_t image) {
                           if (image == 1) {
                               m_dlg.PostMessage(WM_CAPTURE_NOW, VK_F5, released);
                               // Sleeping handles no messages, so the request stays in the queue
                               // and is first met after the step. The pause also sets the time of
                               // the press clearly apart from the end of the step.
                               Sleep(50); // the rest of the write
                           }
                       }));
    m_dlg.PostMessage(WM_CAPTURE_NOW, VK_F5, released);
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return !m_images.empty(); }));
    kelvora_test::PumpFor(200);
    EXPECT_EQ(m_images.size(), 1u) << "the press made during the write was taken after it";
    EXPECT_EQ(g_beeps, std::vector<UINT>{MB_ICONWARNING});

    // This press is the same message as the dropped one. What differs is its time, which is now
    // after the end of the step.
    m_dlg.PostMessage(WM_CAPTURE_NOW, VK_F5, released);
    EXPECT_TRUE(kelvora_test::PumpUntil([&] { return m_images.size() == 2; })) << "a press after the step";
    EXPECT_EQ(g_beeps.size(), 1u);
    m_dlg.PostMessage(WM_STOP_SESSION);
    ASSERT_TRUE(WaitForEnd());
}

namespace {

// What a selecting source shows in the container when it begins a selection.
class SelectionPage : public CDialog, public CWizardDlg
{
};

} // namespace

// Here the real immediate trigger asks for the capture, so the journal has no trigger entries.
// With no image and no selection begun there is nothing left to wait for, and the session must end
// by itself; otherwise the hidden dialog would not come back.
TEST_F(SessionTest, ImmediateSessionWhoseCaptureGivesNoImageEndsAndShowsTheDialog)
{
    m_dlg.SetOptions(TRUE, FALSE);
    m_dlg.StartSession(new ScriptedWhat(m_journal, nullptr), new CImmediateExecute(m_dlg.m_hWnd, nullptr),
                       new ScriptedTo(m_journal, m_images));
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_journal, (Journal{"what.Capture", "what.End", "to.Finish", "~what", "~to"}));
    EXPECT_TRUE(m_dlg.IsWindowVisible());
}

// The first capture also gives no image, but it puts a selection page into the container. That
// page is the difference from the test before: it tells the trigger that the source is still at
// work, so the session has to wait for the next capture-now.
TEST_F(SessionTest, ImmediateSessionWaitsWhileASelectionIsUnderWayAndEndsWhenItEndsEmpty)
{
    int calls = 0;
    auto* what = new ScriptedWhat(m_journal, [&](CBitmap*, CWizardContainerDlg* container) -> CBitmap* {
        if (++calls == 1) {
            auto* page = new SelectionPage;
            // The page is created as a child of the container before it is handed over, so SetPage
            // gets a window that exists.
            page->Create(IDD_AREA_WIZARD, container);
            container->SetPage(page);
        }
        return nullptr;
    });
    m_dlg.StartSession(what, new CImmediateExecute(m_dlg.m_hWnd, nullptr), new ScriptedTo(m_journal, m_images));
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return calls == 1; }));
    // Long enough for an end that was wrongly requested after the first empty capture to arrive.
    kelvora_test::PumpFor(300);
    EXPECT_TRUE(m_dlg.SessionRunning()) << "the selection is still under way";

    // The selection's end asks for the image, and the source has none.
    m_dlg.PostMessage(WM_CAPTURE_NOW);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(m_journal, (Journal{"what.Capture", "what.Capture", "what.End", "to.Finish", "~what", "~to"}));
}

TEST_F(SessionTest, ImmediateSessionWithAnImageEndsAfterItsOneCapture)
{
    m_dlg.StartSession(new ScriptedWhat(m_journal, [](CBitmap* target, CWizardContainerDlg*) { return SmallImage(target); }),
                       new CImmediateExecute(m_dlg.m_hWnd, nullptr), new ScriptedTo(m_journal, m_images));
    ASSERT_TRUE(WaitForEnd());
    // One capture and one output, then the end, without any stop posted by the test.
    EXPECT_EQ(m_journal, (Journal{"what.Capture", "to.Output", "what.End", "to.Finish", "~what", "~to"}));
}

namespace {

// The main dialog with its area page made current, as a click in the What list does.
class AreaSessionTest : public SessionTest
{
protected:
    CAreaExecute* StartAreaSession()
    {
        // The page is chosen before the executor is made, because the executor is given that page.
        // The session owns the executor, so the returned pointer is good just as long as the
        // session runs; the scripted trigger does not end it, and the fixture does so after the
        // test.
        m_dlg.ChooseWhat(IDS_NAME_AREA);
        auto* area = new CAreaExecute(FALSE, 0, 0, 0, 0, 0, 0, m_dlg.AreaPage(), nullptr);
        m_dlg.StartSession(area, new ScriptedHow(m_journal, nullptr), new ScriptedTo(m_journal, m_images));
        return area;
    }
};

} // namespace

TEST_F(AreaSessionTest, MouseNoticesReachTheAreaExecutorWhileTheAreaPageIsCurrent)
{
    CAreaExecute* area = StartAreaSession();
    m_dlg.SendMessage(WM_CAPTURE_NOW);
    ASSERT_FALSE(area->m_idle) << "the first capture-now begins a selection";
    // x in the low word, y in the high word, both signed.
    m_dlg.SendMessage(WM_HOOK_MOUSEMOVE, 0, MAKELPARAM(300, 200));
    // The press fixes the start of the selection and shows the band. The move before it has no
    // button down and must not count as a start.
    m_dlg.SendMessage(WM_HOOK_BUTTONDOWN, 0, MAKELPARAM(120, 140));
    EXPECT_TRUE(area->m_bandShown);
    EXPECT_EQ(area->m_start.x, 120);
    EXPECT_EQ(area->m_start.y, 140);
    m_dlg.SendMessage(WM_HOOK_MOUSEMOVE, 0, MAKELPARAM(220, 200));
    m_dlg.SendMessage(WM_HOOK_BUTTONUP, 0, MAKELPARAM(220, 200));
    EXPECT_FALSE(area->m_bandShown);
    // The release asks for the capture, which copies the 100 x 60 selection.
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return !m_images.empty(); }));
    // Idle again after the image, so the next capture-now would begin a new selection.
    EXPECT_TRUE(area->m_idle);
}

// The mouse notices must follow the executor of the running session, not the page that is shown.
// If the page decided, choosing another one between the first capture-now and the press would
// leave the selection without its mouse input.
TEST_F(AreaSessionTest, MouseNoticesReachTheSessionsSourceAfterAnotherPageIsChosen)
{
    CAreaExecute* area = StartAreaSession();
    m_dlg.SendMessage(WM_CAPTURE_NOW);
    // Another What page chosen during the session: the selection under way still
    // takes the notices.
    m_dlg.ChooseWhat(IDS_NAME_FULLSCREEN);
    m_dlg.SendMessage(WM_HOOK_BUTTONDOWN, 0, MAKELPARAM(120, 140));
    EXPECT_TRUE(area->m_bandShown);
    EXPECT_EQ(area->m_start.x, 120);
    m_dlg.SendMessage(WM_HOOK_MOUSEMOVE, 0, MAKELPARAM(220, 200));
    m_dlg.SendMessage(WM_HOOK_BUTTONUP, 0, MAKELPARAM(220, 200));
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return !m_images.empty(); }));
    EXPECT_TRUE(area->m_idle);
}

TEST_F(SessionTest, MouseNoticesForASourceThatSelectsNothingAreIgnored)
{
    // The area page is current while the source is a scripted one and no area executor. A handler
    // that took the page as proof of the executor's type would treat the wrong object as one, so
    // the page is changed below and the notices are sent again.
    m_dlg.ChooseWhat(IDS_NAME_AREA);
    Start(nullptr, nullptr);
    for (UINT message : {WM_HOOK_BUTTONDOWN, WM_HOOK_MOUSEMOVE, WM_HOOK_BUTTONUP})
        EXPECT_EQ(m_dlg.SendMessage(message, 0, MAKELPARAM(10, 10)), 0);
    m_dlg.ChooseWhat(IDS_NAME_FULLSCREEN);
    for (UINT message : {WM_HOOK_BUTTONDOWN, WM_HOOK_MOUSEMOVE, WM_HOOK_BUTTONUP})
        EXPECT_EQ(m_dlg.SendMessage(message, 0, MAKELPARAM(10, 10)), 0);
    EXPECT_EQ(m_journal, (Journal{"how.Start"}));
    EXPECT_TRUE(m_dlg.SessionRunning());
}

namespace {

// The ways the dialog is closed: as Cancel, Escape and the close box reach it, and as
// the system ends the Windows session.
struct Closing {
    const char* name;
    std::function<void(CKelDlg& dlg)> close;
};

// The first two go through the dialog's own messages. The third asks first and passes the answer
// on as the wParam of WM_ENDSESSION, as Windows does, so a refusal would arrive there as FALSE.
const Closing kClosings[] = {
    {"Cancel", [](CKelDlg& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }},
    {"the close box", [](CKelDlg& dlg) { dlg.SendMessage(WM_CLOSE); }},
    {"the end of the Windows session",
     [](CKelDlg& dlg) {
         const LRESULT mayEnd = dlg.SendMessage(WM_QUERYENDSESSION);
         EXPECT_EQ(mayEnd, TRUE) << "the Windows session may end";
         dlg.SendMessage(WM_ENDSESSION, mayEnd);
     }},
};

} // namespace

TEST_F(SessionTest, ClosingDuringASessionEndsItFirst)
{
    // The dialog stays in view during the session, so the user can close it.
    m_dlg.SetOptions(FALSE, FALSE);
    for (const Closing& c : kClosings) {
        SCOPED_TRACE(c.name);
        m_journal.clear();
        // The pass before closed the dialog, which hides it and leaves its window in place, so it
        // can be shown again and used for the next way of closing.
        m_dlg.ShowWindow(SW_SHOW);
        Start(nullptr, nullptr);
        ASSERT_TRUE(m_dlg.IsWindowVisible());
        c.close(m_dlg);
        // The close box's Cancel is posted.
        ASSERT_TRUE(WaitForEnd());
        // The complete end must have run whichever way the dialog was closed; the dialog goes out
        // of view as well.
        EXPECT_EQ(m_journal, Then({"how.Start"}, kEnd));
        EXPECT_TRUE(kelvora_test::PumpUntil([&] { return !m_dlg.IsWindowVisible(); })) << "closed";
    }
}

// A close met in the drain of a step must not close the dialog there, because the step still needs
// the dialog, the container and the executors. It is remembered: the step finishes its output, the
// session ends, and then the dialog closes.
TEST_F(SessionTest, ClosingDuringAStepEndsTheSessionAndClosesOnceTheStepIsOver)
{
    m_dlg.SetOptions(FALSE, FALSE);
    // Neither TRUE nor FALSE, so a step that did not ask leaves a value that fails the comparison
    // below.
    LRESULT answer = -1;
    Start(
        [&](CBitmap* target, CWizardContainerDlg* container) {
            // The end of the Windows session may not come while the step runs.
            answer = m_dlg.SendMessage(WM_QUERYENDSESSION);
            m_dlg.PostMessage(WM_CLOSE);
            container->HideAndWait(); // handles the close in its drain
            // Asked after the drain has met the close, so the entry shows whether the dialog was
            // still open for the rest of the step.
            m_journal.push_back(m_dlg.IsWindowVisible() ? "dialog open" : "dialog closed");
            return SmallImage(target);
        },
        [&](CWizardContainerDlg*) { m_dlg.PostMessage(WM_CAPTURE_NOW); });
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return !m_dlg.IsWindowVisible(); }));
    // Refusing while the step runs keeps Windows from ending the program in the middle of an
    // image; between steps, as in the test before, the answer is TRUE.
    EXPECT_EQ(answer, FALSE);
    EXPECT_EQ(m_journal, Then({"how.Start", "what.Capture", "dialog open", "to.Output", "how.OnCaptured"}, kEnd));
}
