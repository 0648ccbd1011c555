// The key-combination page under Wine, with its real template: stored values and
// defaults, key entry through the hook's notices, the radio buttons and the
// refusals of CreateExecute. The hook is the test program's own stand-in.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/framework/WinTestHelpers.h"
#include "tests/tools/Pump.h"
#include "tests/triggers/FakeHook.h"
#include "tests/triggers/TriggerTestBed.h"
#include "hook/HookDecisions.h"
#include "hook/HookMessages.h"
#include "triggers/COnKeyDlg.h"
#include "triggers/COnKeyExecute.h"
#include "triggers/KeyNames.h"

using namespace kelvora_test;

namespace {

const char* const kPageName = "Capture after pressing a key";
// Expected in m_keyCode when the store names this page but holds no "keyCode". It differs from 0,
// which an unset stop key shows.
const DWORD kMissing = 0xFFFFFFFF;

// What "Capture" is told when the page cannot make its executor.
const char* const kEnterStart = "Please enter a key combination to start the capture!";
// The refusal texts are compared whole with what the message box shows, so a change of wording on
// the page has to be repeated here.
const char* const kEnterStop = "Please enter a key combination to stop the capture!";
const char* const kChooseStop = "Please choose \"Stop after first capture\" or \"Stop after key combination:\"!";
const char* const kEnterOtherStop =
    "Please enter a key combination to stop the capture that differs from the one that starts it!";

// Keystroke flags of a key release with the given scan code.
DWORD ReleaseFlags(UINT scanCode)
{
    // Bits 30 and 31 (previous state and transition) mark a release, the low word is a repeat
    // count of 1, and the scan code goes into bits 16-23: 0x3F gives 0xC03F0001. The extended-key
    // bit, 0x01000000, is not covered; callers add it where the key has it.
    return 0xC0000001 | (scanCode << 16);
}

// The modifiers held down as the hook reads them, for HookMessageOnStopRelease.
const COnKeyExecute* g_held;
// DecideKey is handed this as a plain function, which carries no data of its own, so the executor
// reaches it through g_held. That pointer must be set before the call.
DWORD HeldStopModifier(int vk)
{
    // Answers with the executor's own stop states, so the modifiers read as held match the stop
    // combination exactly. Any key other than Shift or Ctrl is taken for Alt.
    return vk == VK_SHIFT ? g_held->m_stopShift : vk == VK_CONTROL ? g_held->m_stopCtrl : g_held->m_stopAlt;
}

// What the hook, armed with the executor's combinations, posts when the stop combination
// is pressed and released.
UINT HookMessageOnStopRelease(const COnKeyExecute& execute)
{
    // Starts zeroed, then takes both combinations, so that the decision has to tell the stop
    // combination from the start one.
    SharedHookState state = {};
    state.keyWnd = 1;
    state.keyCode = execute.m_keyCode;
    state.shift = execute.m_shift;
    state.ctrl = execute.m_ctrl;
    state.alt = execute.m_alt;
    state.stopKeyCode = execute.m_stopKeyCode;
    state.stopShift = execute.m_stopShift;
    state.stopCtrl = execute.m_stopCtrl;
    state.stopAlt = execute.m_stopAlt;
    g_held = &execute;
    const DWORD release = ReleaseFlags(0x43);
    // Clearing bits 30 and 31 turns the release into the press before it: 0xC0430001 becomes
    // 0x00430001. Press and release go through the same state in the order of a real keystroke;
    // the answer to the press is dropped and the release's message is returned.
    DecideKey(state, execute.m_stopKeyCode, static_cast<LPARAM>(release & 0x3FFFFFFF), HeldStopModifier);
    return DecideKey(state, execute.m_stopKeyCode, static_cast<LPARAM>(release), HeldStopModifier).message;
}

// Fixture for one page on a fake main window. A test first writes the store values it needs, then
// calls Open, which reads them, and then acts through Focus, ClickRadio and Release. Values stored
// after Open do not reach the page that is already open.
class OnKeyPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the test as well as after it, so that values left behind by an
        // interrupted run cannot pass for stored settings.
        DeleteTestStore();
        UseFakeHook();
    }

    void TearDown() override
    {
        // The window goes first, while its object still exists, and the page goes before the
        // settings because it was given a bare pointer to them. The pointer is null if a test
        // ended before opening a page.
        if (m_page)
            m_page->DestroyWindow();
        m_page.reset();
        m_settings.reset();
        DeleteTestStore();
        UseNoHook();
    }

    // The page takes over stored values only if "lastHowSelection" holds its own name; without
    // this call it shows its defaults.
    void StoreOwnSelection() { WriteStoreString("lastHowSelection", kPageName); }

    // May be called again within a test to imitate a restart. The assignments replace the earlier
    // settings and page, so the caller destroys the earlier window first.
    COnKeyDlg& Open()
    {
        m_settings = std::make_unique<CRegSettings>(kTestStoreName);
        m_page = std::make_unique<COnKeyDlg>(m_main.Wnd(), m_settings.get());
        // EXPECT rather than ASSERT: the ASSERT macros return without a value and so do not
        // compile in a function that returns a reference.
        EXPECT_TRUE(m_page->Create(IDD_ON_KEY, m_main.Wnd()));
        m_page->ShowWindow(SW_SHOW);
        // A dialog that opens puts the focus on its first tab stop, the start box;
        // the tests give it the focus themselves.
        FocusAway();
        // The start box gaining and losing the focus during opening can leave recorded calls.
        // Dropping them lets a test count from its own first Focus.
        HookCalls().clear();
        return *m_page;
    }

    std::string StartBox() const { return ControlText(m_page->m_hWnd, IDC_START_KEY); }
    std::string StopBox() const { return ControlText(m_page->m_hWnd, IDC_STOP_KEY); }
    bool StopBoxEnabled() const { return IsWindowEnabled(GetDlgItem(m_page->m_hWnd, IDC_STOP_KEY)) != FALSE; }
    // Gives 0 when neither button is checked, which the tests of a missing stop choice rely on.
    int CheckedRadio() const { return m_page->GetCheckedRadioButton(IDC_STOP_AFTER_FIRST, IDC_STOP_AFTER_KEY); }

    // The stop box can take the focus only while it is enabled, so tests click the "stop after
    // key" radio button before focusing it.
    void Focus(int id)
    {
        SetFocus(GetDlgItem(m_page->m_hWnd, id));
        PumpFor(20);
    }

    // The focus leaves the page for the main window, as on a click elsewhere.
    void FocusAway()
    {
        SetFocus(m_main.Handle());
        PumpFor(20);
    }

    // The hook's notice of a released key, as it arrives: posted, then pumped.
    void Release(UINT vk, DWORD flags)
    {
        // The modifiers are read when the notice is handled, not when it is posted. A
        // HeldModifiers or HeldKey object must therefore stay in scope until this function has
        // pumped the message.
        PostMessageA(m_page->m_hWnd, WM_HOOK_KEY, vk, static_cast<LPARAM>(flags));
        PumpFor(20);
    }

    // BM_CLICK makes the button notify its dialog as a mouse click would, so the page's handler
    // runs and enables or disables the stop box. CheckRadioButton would only move the mark.
    void ClickRadio(int id)
    {
        SendMessageA(GetDlgItem(m_page->m_hWnd, id), BM_CLICK, 0, 0);
        PumpFor(20);
    }

    // Takes ownership of the executor. A refusal passes through as null, since casting null gives
    // null and the comparison holds; an executor of another class casts to null while the original
    // pointer is not, and fails the check.
    std::unique_ptr<COnKeyExecute> CreateExecute()
    {
        CHowExecute* how = m_page->CreateExecute();
        auto* onKey = dynamic_cast<COnKeyExecute*>(how);
        EXPECT_EQ(how, onKey) << "the key page made another kind of executor";
        return std::unique_ptr<COnKeyExecute>(onKey);
    }

    // Declared first and so destroyed last: the main window outlives the page that was created on
    // it.
    FakeMainDialog m_main;
    std::unique_ptr<CRegSettings> m_settings;
    std::unique_ptr<COnKeyDlg> m_page;
};

} // namespace

TEST_F(OnKeyPage, WithoutStoredValuesShowsPrintScreenAndStopsAfterFirst)
{
    COnKeyDlg& page = Open();
    EXPECT_EQ(StartBox(), "PRINTSCREEN");
    EXPECT_EQ(StopBox(), "");
    EXPECT_EQ(CheckedRadio(), IDC_STOP_AFTER_FIRST);
    EXPECT_FALSE(StopBoxEnabled());
    EXPECT_EQ(page.m_keyCode, 44u);
    EXPECT_EQ(page.m_stopKeyCode, 0u);
    // Null because Open has moved the focus away again; the member is set only while a key box is
    // being edited.
    EXPECT_EQ(page.m_editing, nullptr);
    EXPECT_EQ(page.GetName(), kPageName);
    EXPECT_TRUE(StoreValueNames().empty()) << "opening the page writes nothing";
}

TEST_F(OnKeyPage, StoredCombinationsAreRestoredAndNamedWithStoredModifiers)
{
    StoreOwnSelection();
    // Shift only in the start set and Ctrl only in the stop set, so that a value read
    // into the wrong modifier shows in the names.
    WriteStoreDword("keyCode", VK_F5);
    WriteStoreDword("scanCode", ReleaseFlags(0x3F));
    WriteStoreDword("shift", 0x80);
    WriteStoreDword("ctrl", 0);
    WriteStoreDword("alt", 0x80);
    WriteStoreDword("stopKeyRadio", IDC_STOP_AFTER_KEY);
    WriteStoreDword("stopKeyCode", 'Q');
    WriteStoreDword("stopScanCode", ReleaseFlags(0x10));
    WriteStoreDword("stopShift", 0);
    WriteStoreDword("stopCtrl", 0x80);
    WriteStoreDword("stopAlt", 0);
    COnKeyDlg& page = Open();
    // No modifier is held here, so the prefixes can come only from the stored states. They read
    // Ctrl, Alt, Shift whatever the order of storing.
    EXPECT_EQ(StartBox(), "ALT+SHIFT+F5");
    EXPECT_EQ(StopBox(), "CTRL+Q");
    EXPECT_EQ(CheckedRadio(), IDC_STOP_AFTER_KEY);
    EXPECT_TRUE(StopBoxEnabled());
    EXPECT_EQ(page.m_scanCode, ReleaseFlags(0x3F));
    EXPECT_EQ(page.m_stopScanCode, ReleaseFlags(0x10));
}

// The store keeps the key code and the modifier states but not the text, so the name is made anew.
// The layout is asked with Shift up and answers "1", while the prefix comes from the stored 0x80:
// "SHIFT+1".
TEST_F(OnKeyPage, StoredShiftedDigitIsNamedWithTheKeyStateOfTheOpening)
{
    // Entered as "SHIFT+!" with Shift down; reopened with Shift up.
    StoreOwnSelection();
    WriteStoreDword("keyCode", '1');
    // Mapping type 0 is MAPVK_VK_TO_VSC, virtual key to scan code. The layout translation needs
    // the real scan code, unlike keys with fixed names.
    WriteStoreDword("scanCode", ReleaseFlags(MapVirtualKeyA('1', 0)));
    WriteStoreDword("shift", 0x80);
    WriteStoreDword("ctrl", 0);
    WriteStoreDword("alt", 0);
    WriteStoreDword("stopKeyRadio", IDC_STOP_AFTER_FIRST);
    WriteStoreDword("stopKeyCode", 0);
    Open();
    EXPECT_EQ(StartBox(), "SHIFT+1");
}

TEST_F(OnKeyPage, AnotherPagesSelectionKeepsTheDefaults)
{
    // The values below are valid in themselves; only this foreign name keeps the page from using
    // F5 and the second radio button.
    WriteStoreString("lastHowSelection", "Capture immediately after clicking on the \"Capture\" button");
    WriteStoreDword("keyCode", VK_F5);
    WriteStoreDword("stopKeyRadio", IDC_STOP_AFTER_KEY);
    Open();
    EXPECT_EQ(StartBox(), "PRINTSCREEN");
    EXPECT_EQ(CheckedRadio(), IDC_STOP_AFTER_FIRST);
}

TEST_F(OnKeyPage, OwnSelectionWithoutKeyCodeLeavesBothBoxesEmptyAndRefuses)
{
    StoreOwnSelection();
    WriteStoreDword("stopKeyRadio", IDC_STOP_AFTER_FIRST);
    COnKeyDlg& page = Open();
    EXPECT_EQ(StartBox(), "");
    EXPECT_EQ(StopBox(), "");
    EXPECT_EQ(page.m_keyCode, kMissing);
    // The watcher has to exist before the call, because a message box holds up its caller until it
    // is closed.
    MessageBoxWatcher watcher;
    EXPECT_EQ(page.CreateExecute(), nullptr);
    // The two values are the ones this test stored itself, "lastHowSelection" and "stopKeyRadio".
    EXPECT_EQ(StoreValueNames().size(), 2u) << "a refusal writes nothing";
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].text, kEnterStart);
}

TEST_F(OnKeyPage, StoredRadioOutsideTheRangeChecksNeitherAndRefuses)
{
    StoreOwnSelection();
    WriteStoreDword("keyCode", VK_F5);
    // Matches neither radio button, so none gets checked and the stop box stays disabled.
    WriteStoreDword("stopKeyRadio", 1019);
    COnKeyDlg& page = Open();
    EXPECT_EQ(CheckedRadio(), 0);
    EXPECT_FALSE(StopBoxEnabled());
    MessageBoxWatcher watcher;
    EXPECT_EQ(page.CreateExecute(), nullptr);
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].text, kChooseStop);
    ClickRadio(IDC_STOP_AFTER_FIRST);
    EXPECT_NE(CreateExecute(), nullptr) << "a chosen radio lifts the refusal";
    // Still the one box from the refusal, so the successful call showed none.
    EXPECT_EQ(watcher.Boxes().size(), 1u);
}

TEST_F(OnKeyPage, FocusArmsKeyEntryAndEachReleaseIsNamed)
{
    COnKeyDlg& page = Open();
    Focus(IDC_START_KEY);
    ASSERT_EQ(HookCalls().size(), 1u) << Describe(HookCalls());
    EXPECT_EQ(HookCalls()[0].name, "attachEdit");
    // The hook takes the window as a 32-bit value. Window handles have only 32 significant bits
    // even in 64-bit programs, so nothing is lost.
    EXPECT_EQ(HookCalls()[0].args[0], static_cast<DWORD>(HandleToLong(page.m_hWnd)));
    // m_editing points at the text of the focused box and thereby selects the set, start or stop,
    // that a released key is written to.
    EXPECT_EQ(page.m_editing, &page.m_startText);

    {
        // Ctrl, Shift and F5 down; F5 released first.
        HeldModifiers held(true, true, false);
        // HeldModifiers takes Shift, Ctrl and Alt in this order. The prefixes come from these live
        // states at the moment F5 is released.
        Release(VK_F5, ReleaseFlags(0x3F));
        EXPECT_EQ(StartBox(), "CTRL+SHIFT+F5");
        Release(VK_CONTROL, ReleaseFlags(0x1D));
        Release(VK_SHIFT, ReleaseFlags(0x2A));
    }
    EXPECT_EQ(StartBox(), "CTRL+SHIFT+F5") << "releasing the modifiers afterwards changes nothing";
    EXPECT_EQ(page.m_keyCode, 116u);
    EXPECT_EQ(page.m_scanCode, ReleaseFlags(0x3F));
    EXPECT_EQ(page.m_ctrl, 0x80u);
    EXPECT_EQ(page.m_shift, 0x80u);
    EXPECT_EQ(page.m_alt, 0u);

    // Shift released before F5: Shift's release changes nothing, F5 then stands alone.
    {
        HeldModifiers held(true, false, false);
        Release(VK_SHIFT, ReleaseFlags(0x2A));
        EXPECT_EQ(StartBox(), "CTRL+SHIFT+F5");
    }
    // With nothing held any more, the live states overwrite the earlier ones: Ctrl and Shift drop
    // back to 0 along with the prefixes.
    Release(VK_F5, ReleaseFlags(0x3F));
    EXPECT_EQ(StartBox(), "F5");
    EXPECT_EQ(page.m_shift, 0u);
    EXPECT_EQ(page.m_ctrl, 0u);

    // Keys that would move the focus are keys like any other here.
    Release(VK_TAB, ReleaseFlags(0x0F));
    EXPECT_EQ(StartBox(), "TAB");
    Release(VK_ESCAPE, ReleaseFlags(0x01));
    EXPECT_EQ(StartBox(), "ESCAPE");
    // Tab and Escape came as hook notices and not as key messages, so the dialog's own keyboard
    // handling did not move the focus.
    EXPECT_EQ(GetFocus(), GetDlgItem(page.m_hWnd, IDC_START_KEY));
}

TEST_F(OnKeyPage, LettersAreNamedThroughTheLayoutWithCtrlTakenOut)
{
    COnKeyDlg& page = Open();
    Focus(IDC_START_KEY);
    const DWORD flagsA = ReleaseFlags(MapVirtualKeyA('A', 0));
    struct Case {
        bool shift, ctrl, alt;
        const char* text;
    } const cases[] = {
        {false, false, false, "A"},
        {true, false, false, "SHIFT+A"},
        {false, true, false, "CTRL+A"},
        {true, true, true, "CTRL+ALT+SHIFT+A"},
    };
    // With Ctrl left in the key state the layout would answer the control character 0x01, which
    // gives no name. Shift stays in, but the answer is upper-cased, so "A" comes out in each case.
    for (const Case& c : cases) {
        HeldModifiers held(c.shift, c.ctrl, c.alt);
        Release('A', flagsA);
        EXPECT_EQ(StartBox(), c.text);
    }
    EXPECT_EQ(page.m_keyCode, static_cast<UINT>('A'));

    BYTE shifted[256] = {};
    shifted[VK_SHIFT] = 0x80;
    char typed[2] = {};
    // Only the check below depends on the layout's digit row. Skipping here leaves the results of
    // the letter cases above in force.
    if (LayoutTranslate('1', MapVirtualKeyA('1', 0), shifted, typed) != 1 || typed[0] != '!')
        GTEST_SKIP() << "not a United States layout: Shift+1 does not type '!'";
    {
        HeldModifiers held(true, false, false);
        Release('1', ReleaseFlags(MapVirtualKeyA('1', 0)));
    }
    // Shift counts twice: the layout turns 1 into "!" and the live state adds the prefix.
    EXPECT_EQ(StartBox(), "SHIFT+!");
}

TEST_F(OnKeyPage, NamelessKeysLeaveTheCombinationAsItWas)
{
    struct Case {
        UINT vk;
        bool ctrl;
    } const cases[] = {
        {VK_PRINT, true},           // the layout does not type it
        {VK_CANCEL, true},          // Ctrl+Pause
        {VK_VOLUME_UP, false},
        {VK_MEDIA_PLAY_PAUSE, false},
    };
    COnKeyDlg& page = Open();
    Focus(IDC_START_KEY);
    for (const Case& c : cases) {
        SCOPED_TRACE("vk " + std::to_string(c.vk));
        {
            HeldModifiers held(false, c.ctrl, false);
            Release(c.vk, ReleaseFlags(0));
        }
        EXPECT_EQ(StartBox(), "PRINTSCREEN");
        EXPECT_EQ(page.m_keyCode, 44u);
        EXPECT_EQ(page.m_scanCode, 0u);
        // Ctrl was down in the first two cases, yet it is not stored: modifiers are taken over
        // only together with a key that has a name.
        EXPECT_EQ(page.m_ctrl, 0u);
    }
    FocusAway();
    std::unique_ptr<COnKeyExecute> execute = CreateExecute();
    ASSERT_NE(execute, nullptr);
    EXPECT_EQ(execute->m_keyText, "PRINTSCREEN");
    EXPECT_EQ(execute->m_keyCode, 44u);
    EXPECT_EQ(execute->m_ctrl, 0u);
}

TEST_F(OnKeyPage, KeysReleasedUnderAWindowsKeyAreRefusedAndALoneOneIsKept)
{
    COnKeyDlg& page = Open();
    Focus(IDC_START_KEY);
    // A combination different from the default, so that a refused key is told apart from a page
    // that fell back to PRINTSCREEN.
    Release(VK_F9, ReleaseFlags(0x43));
    ASSERT_EQ(StartBox(), "F9");

    // Win+E: E is released while the Windows key is down, then the Windows key.
    {
        HeldKey win(VK_LWIN);
        // Refused because another key is still down. The page remembers this, so the Windows key's
        // own release, with nothing else held, is refused too; that release ends the combination,
        // and the next lone Windows key is accepted.
        Release('E', ReleaseFlags(0x12));
    }
    EXPECT_EQ(StartBox(), "F9");
    // 0x01000000 is the extended-key bit, which Windows sets for both Windows keys.
    Release(VK_LWIN, ReleaseFlags(0x5B) | 0x01000000);
    EXPECT_EQ(StartBox(), "F9") << "the Windows key that ended the combination is not named";
    EXPECT_EQ(page.m_keyCode, static_cast<UINT>(VK_F9));
    EXPECT_EQ(page.m_scanCode, ReleaseFlags(0x43));

    // The Windows key alone is a combination like any other.
    Release(VK_LWIN, ReleaseFlags(0x5B) | 0x01000000);
    EXPECT_EQ(StartBox(), "LWIN");
    EXPECT_EQ(page.m_keyCode, static_cast<UINT>(VK_LWIN));

    // A combination left unfinished when the focus moved does not hold back the next entry.
    Focus(IDC_START_KEY);
    {
        HeldKey win(VK_RWIN);
        Release(VK_F5, ReleaseFlags(0x3F));
    }
    // Without this change of focus the release of the right Windows key would end the unfinished
    // combination and be refused. Entering the box anew forgets it, so the key is named.
    FocusAway();
    Focus(IDC_START_KEY);
    Release(VK_RWIN, ReleaseFlags(0x5C) | 0x01000000);
    EXPECT_EQ(StartBox(), "RWIN");
}

TEST_F(OnKeyPage, StopBoxEditsTheStopSetAndLosingFocusDisarms)
{
    COnKeyDlg& page = Open();
    ClickRadio(IDC_STOP_AFTER_KEY);
    ASSERT_TRUE(StopBoxEnabled());
    Focus(IDC_START_KEY);
    Focus(IDC_STOP_KEY);
    // Both boxes register the same page window, so only the order of the calls tells them apart:
    // the start box must detach before the stop box attaches.
    EXPECT_EQ(Describe(HookCalls()), "attachEdit(" + std::to_string(HandleToLong(page.m_hWnd)) +
                                         ") detachEdit() attachEdit(" +
                                         std::to_string(HandleToLong(page.m_hWnd)) + ") ");
    {
        HeldModifiers held(false, false, true);
        // The extended-key bit marks the separate End key; End on the numeric pad has the same
        // scan code, 0x4F, without it.
        Release(VK_END, ReleaseFlags(0x4F) | 0x01000000);
    }
    EXPECT_EQ(StopBox(), "ALT+END");
    EXPECT_EQ(StartBox(), "PRINTSCREEN");
    EXPECT_EQ(page.m_stopKeyCode, static_cast<UINT>(VK_END));
    EXPECT_EQ(page.m_stopScanCode, ReleaseFlags(0x4F) | 0x01000000);
    EXPECT_EQ(page.m_stopAlt, 0x80u);

    HookCalls().clear();
    FocusAway();
    EXPECT_EQ(Describe(HookCalls()), "detachEdit() ");
    EXPECT_EQ(page.m_editing, nullptr);
    // A notice queued before the hook was told to stop changes nothing.
    Release(VK_HOME, ReleaseFlags(0x47));
    EXPECT_EQ(StopBox(), "ALT+END");
    EXPECT_EQ(StartBox(), "PRINTSCREEN");
}

TEST_F(OnKeyPage, WithoutHookExportsTheBoxTakesFocusAndNothingIsCalled)
{
    Open();
    // Switched off only after Open, which clears the recorded calls, so the empty list at the end
    // covers just the two focus changes.
    UseNoHook();
    Focus(IDC_START_KEY);
    FocusAway();
    EXPECT_TRUE(HookCalls().empty());
}

TEST_F(OnKeyPage, RadioButtonsEnableTheStopBoxAndKeepItsText)
{
    COnKeyDlg& page = Open();
    ClickRadio(IDC_STOP_AFTER_KEY);
    EXPECT_TRUE(StopBoxEnabled());
    Focus(IDC_STOP_KEY);
    Release(VK_F9, ReleaseFlags(0x43));
    FocusAway();
    ClickRadio(IDC_STOP_AFTER_FIRST);
    EXPECT_FALSE(StopBoxEnabled());
    // The text outlives the disabling both in the control and in the page's member, so choosing
    // the second radio button again brings the combination back.
    EXPECT_EQ(StopBox(), "F9");
    EXPECT_EQ(page.m_stopText, "F9");
}

TEST_F(OnKeyPage, CreateExecuteRefusesWhatCannotRunAndSaysWhatToEnter)
{
    struct Case {
        const char* what;
        bool noStart;     // "keyCode" missing from the store: an empty start box
        int radio;        // 0: none checked
        UINT stopVk;      // 0: no stop combination
        bool stopCtrl;
        const char* box;  // empty: an executor is made
    } const cases[] = {
        {"stop after first", false, IDC_STOP_AFTER_FIRST, 0, false, ""},
        {"stop after first, a stop key", false, IDC_STOP_AFTER_FIRST, VK_F9, false, ""},
        {"stop by key", false, IDC_STOP_AFTER_KEY, VK_F9, false, ""},
        {"stop by key without one", false, IDC_STOP_AFTER_KEY, 0, false, kEnterStop},
        {"no stop choice", false, 0, VK_F9, false, kChooseStop},
        {"no start", true, IDC_STOP_AFTER_FIRST, VK_F9, false, kEnterStart},
        {"stop equal to start", false, IDC_STOP_AFTER_KEY, VK_SNAPSHOT, false, kEnterOtherStop},
        // Never reached while the session runs, so it cannot hold a session open.
        {"stop after first, stop equal to start", false, IDC_STOP_AFTER_FIRST, VK_SNAPSHOT, false, ""},
        // The same key with other modifiers: a combination of its own that ends the session.
        {"stop on the start key with Ctrl", false, IDC_STOP_AFTER_KEY, VK_SNAPSHOT, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty store and a new page, so the values an accepted case
        // writes do not reach the next one.
        DeleteTestStore();
        if (c.noStart)
            StoreOwnSelection();
        COnKeyDlg& page = Open();
        ASSERT_EQ(StartBox(), c.noStart ? "" : "PRINTSCREEN");
        if (c.stopVk) {
            // Set before the key is named: FALSE makes NameKey use the stored modifiers instead of
            // the live ones, which are all up here. Naming VK_SNAPSHOT then gives a combination
            // that differs from the start one by Ctrl alone.
            page.m_stopCtrl = c.stopCtrl ? 0x80 : 0;
            // Pointed at the stop text by hand, since the stop box is disabled at this stage and
            // cannot take the focus. It is reset afterwards as if the focus had left.
            page.m_editing = &page.m_stopText;
            page.NameKey(c.stopVk, ReleaseFlags(0x43), FALSE);
            page.m_editing = nullptr;
        }
        // Sets the marks without a click, which allows 0 for neither button, a state that clicking
        // cannot produce.
        page.CheckRadioButton(IDC_STOP_AFTER_FIRST, IDC_STOP_AFTER_KEY, c.radio);
        const std::vector<std::string> storedBefore = StoreValueNames();

        MessageBoxWatcher watcher;
        std::unique_ptr<CHowExecute> made(page.CreateExecute());
        PumpFor(50);
        const bool refused = *c.box != '\0';
        EXPECT_EQ(made == nullptr, refused);
        if (refused) {
            EXPECT_EQ(StoreValueNames(), storedBefore) << "a refusal writes nothing";
            ASSERT_EQ(watcher.Boxes().size(), 1u);
            EXPECT_EQ(watcher.Boxes()[0].text, c.box);
            EXPECT_EQ(watcher.Boxes()[0].caption, "Error");
            EXPECT_TRUE(watcher.Boxes()[0].hasIcon);
            EXPECT_EQ(watcher.Boxes()[0].owner, m_main.Handle());
        } else {
            // Eleven values for the two combinations and the radio choice, plus
            // "lastHowSelection".
            EXPECT_EQ(StoreValueNames().size(), 12u);
            EXPECT_TRUE(watcher.Boxes().empty());
            const auto* onKey = dynamic_cast<const COnKeyExecute*>(made.get());
            ASSERT_NE(onKey, nullptr);
            // Goes beyond the fields and runs the hook's own decision on them. It matters most for
            // the case with Ctrl, where start and stop share a key and the release must end the
            // session rather than trigger a capture.
            if (c.radio == IDC_STOP_AFTER_KEY) {
                const UINT posted = HookMessageOnStopRelease(*onKey);
                EXPECT_EQ(posted, static_cast<UINT>(WM_STOP_SESSION))
                    << "the stop combination gives " << (HookMessageName(posted) ? HookMessageName(posted) : "nothing");
            }
        }
        page.DestroyWindow();
    }
}

TEST_F(OnKeyPage, CreateExecuteStoresTwelveValuesAndHandsOnBothCombinations)
{
    // Shift only in the start set and Ctrl only in the stop set, so that a modifier
    // handed on in the wrong place shows.
    Open();
    ClickRadio(IDC_STOP_AFTER_KEY);
    Focus(IDC_STOP_KEY);
    {
        HeldModifiers held(false, true, false);
        Release(VK_F6, ReleaseFlags(0x40));
    }
    Focus(IDC_START_KEY);
    {
        HeldModifiers held(true, false, true);
        Release(VK_F5, ReleaseFlags(0x3F));
    }
    FocusAway();
    // Back to "Stop after first capture": the stop combination still goes along.
    ClickRadio(IDC_STOP_AFTER_FIRST);

    std::unique_ptr<COnKeyExecute> execute = CreateExecute();
    ASSERT_NE(execute, nullptr);
    EXPECT_EQ(execute->m_keyText, "ALT+SHIFT+F5");
    EXPECT_EQ(execute->m_keyCode, 116u);
    EXPECT_EQ(execute->m_shift, 0x80u);
    EXPECT_EQ(execute->m_ctrl, 0u);
    EXPECT_EQ(execute->m_alt, 0x80u);
    EXPECT_TRUE(execute->m_stopAfterFirst);
    EXPECT_EQ(execute->m_captureCount, 0);
    EXPECT_EQ(execute->m_captureLimit, 0);
    EXPECT_EQ(execute->m_stopKeyCode, 117u);
    EXPECT_EQ(execute->m_stopShift, 0u);
    EXPECT_EQ(execute->m_stopCtrl, 0x80u);
    EXPECT_EQ(execute->m_stopAlt, 0u);
    EXPECT_EQ(execute->m_targetWnd, m_main.Handle());
    // The executor holds the same settings object, not a copy, so the settings have to outlive its
    // use.
    EXPECT_EQ(execute->m_settings, m_settings.get());

    struct Stored {
        const char* name;
        DWORD value;
    } const stored[] = {
        {"keyCode", 116},
        {"scanCode", ReleaseFlags(0x3F)},
        {"shift", 0x80},
        {"ctrl", 0},
        {"alt", 0x80},
        {"stopKeyRadio", IDC_STOP_AFTER_FIRST},
        {"stopKeyCode", 117},
        {"stopScanCode", ReleaseFlags(0x40)},
        {"stopShift", 0},
        {"stopCtrl", 0x80},
        {"stopAlt", 0},
    };
    for (const Stored& s : stored) {
        DWORD value = 0;
        EXPECT_TRUE(ReadStoreDword(s.name, &value)) << s.name;
        EXPECT_EQ(value, s.value) << s.name;
    }
    EXPECT_EQ(ReadStoreString("lastHowSelection"), kPageName);
    EXPECT_EQ(StoreValueNames().size(), 12u);

    // The written values bring the same page back at the next start.
    m_page->DestroyWindow();
    // A new settings object on the same store name, so what the page shows was really written and
    // not just kept in memory. The stop combination returns too, although its box is disabled.
    COnKeyDlg& again = Open();
    EXPECT_EQ(StartBox(), "ALT+SHIFT+F5");
    EXPECT_EQ(StopBox(), "CTRL+F6");
    EXPECT_EQ(CheckedRadio(), IDC_STOP_AFTER_FIRST);
    EXPECT_FALSE(StopBoxEnabled());
    EXPECT_EQ(again.m_stopKeyCode, 117u);
}
