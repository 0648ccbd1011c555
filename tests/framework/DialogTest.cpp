/*
 * Drives the dialog classes through real windows: a test creates a probe dialog from its template,
 * sets control text or sends messages, and then looks at the fields, the focus and the notices
 * raised. UpdateData(TRUE) carries controls into fields and UpdateData(FALSE) the other way. Where
 * notices matter, a MessageBoxWatcher is constructed before the call that may raise one and read
 * after it. Fields and controls are given different values beforehand, so that a skipped exchange
 * can be told from a completed one.
 */
#include "tests/framework/ProbeDialog.h"
#include "tests/framework/WinTestHelpers.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
// The framework's own box for a reported exception carries a stop icon; the
// data exchange's notice an exclamation mark. Both have an icon.
void SetEditText(CWnd& dialog, int id, const char* text)
{
    ::SetDlgItemTextA(dialog.m_hWnd, id, text);
}
}

TEST(Dialog, ModelessDialogIsFoundFromItsHandleAndItsControls)
{
    CProbeDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_PROBE, nullptr));
    ASSERT_NE(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_initCount, 1);
    EXPECT_EQ(CWnd::FromHandle(dialog.m_hWnd), &dialog);
    // The lookup must give the dialog's own member, not a second wrapper for the same handle.
    EXPECT_EQ(dialog.GetDlgItem(IDC_PROBE_COMBO), &dialog.m_combo);
    EXPECT_EQ(dialog.m_combo.GetParent(), &dialog);

    // A control nobody bound gets a wrapper for its handle, the same each time.
    CWnd* button = dialog.GetDlgItem(IDC_PROBE_THROW);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->m_hWnd, ::GetDlgItem(dialog.m_hWnd, IDC_PROBE_THROW));
    EXPECT_EQ(dialog.GetDlgItem(IDC_PROBE_THROW), button);
    EXPECT_EQ(dialog.GetDlgItem(999), nullptr);
}

TEST(Dialog, MessageMapRoutesMessagesAndNotificationsToTheirHandlers)
{
    CProbeDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_PROBE, nullptr));

    // The answer 42 for 21 shows that the handler's result comes back through SendMessage; the
    // message without a map entry gets 0.
    EXPECT_EQ(dialog.SendMessage(WM_PROBE_DOUBLE, 21, 0), 42);
    EXPECT_EQ(dialog.SendMessage(WM_PROBE_UNMAPPED, 21, 0), 0);

    dialog.m_combo.AddString("alpha");
    dialog.m_combo.AddString("beta");
    // Selecting an entry from code raises no CBN_SELCHANGE, so the test sends the notification
    // itself: control id in the low word, code in the high word, control handle in lParam.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROBE_COMBO, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(dialog.m_combo.m_hWnd));
    EXPECT_EQ(dialog.m_selChanges, 1);
    // Another notification of the same control is not the mapped one.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROBE_COMBO, CBN_DROPDOWN),
                       reinterpret_cast<LPARAM>(dialog.m_combo.m_hWnd));
    EXPECT_EQ(dialog.m_selChanges, 1);
}

TEST(Dialog, ChildPageFromATemplateIsAHiddenChildFoundFromItsHandle)
{
    CProbeDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_PROBE, nullptr));
    // The test owns the page object. Destroying the parent may clear its handle but must not
    // delete it, or the unique_ptr would free it a second time.
    auto page = std::make_unique<CProbePage>(&dialog);
    ASSERT_TRUE(page->Create(IDD_PROBE_PAGE, &dialog));

    EXPECT_EQ(CWnd::FromHandle(page->m_hWnd), page.get());
    EXPECT_EQ(page->GetParent(), &dialog);
    EXPECT_TRUE(page->GetStyle() & WS_CHILD);
    EXPECT_FALSE(page->IsWindowVisible());

    // A click in the page reaches the page's own map.
    ::SendMessage(::GetDlgItem(page->m_hWnd, IDC_PAGE_BUTTON), BM_CLICK, 0, 0);
    EXPECT_EQ(page->m_clicks, 1);

    // The parent's window takes the page's window with it; the object lets go.
    HWND pageWindow = page->m_hWnd;
    dialog.DestroyWindow();
    EXPECT_FALSE(::IsWindow(pageWindow));
    EXPECT_EQ(page->m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(pageWindow), nullptr);
}

TEST(Dialog, DeletingTheObjectDestroysItsWindow)
{
    auto dialog = std::make_unique<CProbeDlg>();
    ASSERT_TRUE(dialog->Create(IDD_PROBE, nullptr));
    // Both handles are copied first, because the members holding them are gone after the reset. An
    // entry left in the handle map would point into freed memory, for the combo as much as for the
    // dialog.
    HWND window = dialog->m_hWnd;
    HWND combo = dialog->m_combo.m_hWnd;
    dialog.reset();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(combo), nullptr);
}

TEST(Dialog, BadIntegerStopsTheExchangeThereWithOneNotice)
{
    CProbeDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_PROBE, nullptr));
    dialog.ShowWindow(SW_SHOW);
    SetEditText(dialog, IDC_PROBE_TEXT, "hello");
    // The digits before the "x" must not count: a lenient parser would store 12 and go on.
    SetEditText(dialog, IDC_PROBE_FIRST, "12x");
    SetEditText(dialog, IDC_PROBE_SECOND, "7");
    dialog.CheckDlgButton(IDC_PROBE_CHECK, BST_CHECKED);
    // These values differ from what the controls hold, so a field that was read by mistake shows.
    dialog.m_first = 5;
    dialog.m_second = 9;
    dialog.m_check = 0;

    MessageBoxWatcher watcher;
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    // Pumping gives a second notice time to appear before the boxes are counted.
    PumpFor(50);

    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_FALSE(watcher.Boxes()[0].text.empty());
    // Fields before the bad one were read; the bad one and the rest were not.
    EXPECT_STREQ(dialog.m_text, "hello");
    EXPECT_EQ(dialog.m_first, 5);
    EXPECT_EQ(dialog.m_second, 9);
    EXPECT_EQ(dialog.m_check, 0);
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog.m_hWnd, IDC_PROBE_FIRST));
}

// The table covers both ends of int: 2147483647 is taken, while 2147483648, one more, is refused
// instead of wrapping round. Blanks around a number are allowed, blanks inside it or alone are
// not.
TEST(Dialog, IntegerExchangeAcceptsOnlySignedDecimalNumbers)
{
    struct Case { const char* text; bool valid; int value; };
    const Case cases[] = {
        { "42", true, 42 },
        { " -42\t", true, -42 },
        { "+7", true, 7 },
        { "-2147483648", true, INT_MIN },
        { "2147483647", true, INT_MAX },
        { "2147483648", false, 0 },
        { "", false, 0 },
        { "  ", false, 0 },
        { "1 2", false, 0 },
        { "0x10", false, 0 },
        { "-", false, 0 },
    };
    CProbeDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_PROBE, nullptr));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        SetEditText(dialog, IDC_PROBE_FIRST, c.text);
        // A valid second number makes sure that a failure or a notice can come only from the
        // first.
        SetEditText(dialog, IDC_PROBE_SECOND, "0");
        dialog.m_first = 12345;
        MessageBoxWatcher watcher;
        EXPECT_EQ(dialog.UpdateData(TRUE), c.valid ? TRUE : FALSE);
        // A refused text leaves the field as it was, here at 12345.
        EXPECT_EQ(dialog.m_first, c.valid ? c.value : 12345);
        EXPECT_EQ(watcher.Boxes().size(), c.valid ? 0u : 1u);
    }
}

namespace
{
// The probe with its first number held to what a 16-bit field holds, as a page holds a delay.
class CRangeProbeDlg : public CProbeDlg
{
public:
    // The range check must come straight after the DDX_Text of its field: it tests the value just
    // stored in m_first, and on failure the focus goes to that control. The base version isn't
    // called, so the text and the check box take no part here.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_PROBE_FIRST, m_first);
        DDV_MinMaxInt(dx, m_first, 0, 65535);
        DDX_Text(dx, IDC_PROBE_SECOND, m_second);
    }
};
}

TEST(Dialog, RangeCheckStopsTheExchangeAtItsControlWithANoticeGivingTheRange)
{
    struct Case { const char* text; bool valid; };
    // Both ends of the range count as valid; 65536 and -1 are the nearest values outside it.
    const Case cases[] = {
        { "0", true }, { "65535", true }, { "100", true },
        { "65536", false }, { "70000", false }, { "-1", false }, { "2147483647", false },
    };
    CRangeProbeDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_PROBE, nullptr));
    dialog.ShowWindow(SW_SHOW);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        SetEditText(dialog, IDC_PROBE_FIRST, c.text);
        SetEditText(dialog, IDC_PROBE_SECOND, "7");
        // The control holds 7 and the field 0, so the field tells whether the exchange got past
        // the range check. The focus starts on the second control, so finding it on the first
        // later proves that it was moved.
        dialog.m_second = 0;
        ::SetFocus(::GetDlgItem(dialog.m_hWnd, IDC_PROBE_SECOND));

        // A new watcher for each case keeps the boxes of one case out of the count of the next.
        MessageBoxWatcher watcher;
        EXPECT_EQ(dialog.UpdateData(TRUE), c.valid ? TRUE : FALSE);
        PumpFor(50);

        if (c.valid)
        {
            EXPECT_EQ(watcher.Boxes().size(), 0u);
            EXPECT_EQ(dialog.m_second, 7);
            continue;
        }
        ASSERT_EQ(watcher.Boxes().size(), 1u);
        EXPECT_EQ(watcher.Boxes()[0].text, "Please enter a whole number between 0 and 65535.");
        EXPECT_EQ(dialog.m_second, 0) << "the exchange ends at the refused value";
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog.m_hWnd, IDC_PROBE_FIRST));
    }

    // Into the controls every value is shown as it stands, without a notice.
    dialog.m_first = -1;
    MessageBoxWatcher watcher;
    // The range 0 to 65535 would refuse -1 on reading, so this shows that the check is idle when
    // writing.
    EXPECT_TRUE(dialog.UpdateData(FALSE));
    CString shown;
    dialog.GetDlgItemText(IDC_PROBE_FIRST, shown);
    EXPECT_STREQ(shown, "-1");
    EXPECT_EQ(watcher.Boxes().size(), 0u);
}

TEST(Dialog, TextExchangeTakesTheTypedTextExactlyOrStopsWithANoticeNamingTheLetters)
{
    // Code page 1252 here: it has "\u00e9" and "\u00f3", not the others.
    struct Case { const wchar_t* typed; bool taken; const char* field; const wchar_t* named; };
    // In the second case only two of the four letters are named, since the code page holds the
    // other two.
    const Case cases[] = {
        { L"caf\u00e9 r\u00e9sum\u00e9", true, "caf\xe9 r\xe9sum\xe9", L"" },
        { L"\u0141\u00f3d\u017a", false, "kept", L"\u0141\u017a" },
        { L"full\uff3cwidth\uff02", false, "kept", L"\uff3c\uff02" },
    };
    CProbeDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_PROBE, nullptr));
    dialog.ShowWindow(SW_SHOW);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        ::SetDlgItemTextW(dialog.m_hWnd, IDC_PROBE_TEXT, c.typed);
        SetEditText(dialog, IDC_PROBE_FIRST, "1");
        // A refused text must leave the whole old value, not a version with the odd letters
        // replaced.
        dialog.m_text = "kept";
        dialog.m_first = 0;

        MessageBoxWatcher watcher;
        EXPECT_EQ(dialog.UpdateData(TRUE), c.taken ? TRUE : FALSE);
        PumpFor(50);

        EXPECT_STREQ(dialog.m_text, c.field);
        if (c.taken)
        {
            EXPECT_EQ(watcher.Boxes().size(), 0u);
            EXPECT_EQ(dialog.m_first, 1);
            continue;
        }
        ASSERT_EQ(watcher.Boxes().size(), 1u);
        // Going one wchar_t at a time is enough, as the letters in this table take one unit each.
        for (const wchar_t* letter = c.named; *letter; ++letter)
            EXPECT_NE(watcher.Boxes()[0].wideText.find(*letter), std::wstring::npos)
                << "the notice names " << testing::PrintToString(std::wstring(1, *letter)) << ": "
                << testing::PrintToString(watcher.Boxes()[0].wideText);
        // The exchange ended at the text: the fields after it were not read.
        EXPECT_EQ(dialog.m_first, 0);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog.m_hWnd, IDC_PROBE_TEXT));
    }
}

// A check value other than 1 is shown as unchecked and is also set to 0 in the field itself: 5
// goes in and 0 is there after UpdateData(FALSE).
TEST(Dialog, WritingFieldsShowsThemAndCheckValuesOutsideTheRangeAsUnchecked)
{
    struct Case { int field; UINT shown; int fieldAfter; };
    const Case cases[] = {
        { 1, BST_CHECKED, 1 },
        { 0, BST_UNCHECKED, 0 },
        { 5, BST_UNCHECKED, 0 },
        { -1, BST_UNCHECKED, 0 },
        { static_cast<int>(0xFFFFFFFF), BST_UNCHECKED, 0 },
    };
    CProbeDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_PROBE, nullptr));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        // Checked beforehand, so an unchecked box afterwards is the work of the exchange.
        dialog.CheckDlgButton(IDC_PROBE_CHECK, BST_CHECKED);
        dialog.m_check = c.field;
        dialog.m_first = -17;
        dialog.m_text = "abc";
        EXPECT_TRUE(dialog.UpdateData(FALSE));
        EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_PROBE_CHECK), c.shown);
        EXPECT_EQ(dialog.m_check, c.fieldAfter);
        CString first, text;
        dialog.GetDlgItemText(IDC_PROBE_FIRST, first);
        dialog.GetDlgItemText(IDC_PROBE_TEXT, text);
        EXPECT_STREQ(first, "-17");
        EXPECT_STREQ(text, "abc");
    }
}

TEST(Dialog, ExceptionFromAHandlerIsReportedWithAStopIconAndDeleted)
{
    CProbeDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_PROBE, nullptr));
    dialog.ShowWindow(SW_SHOW);
    // The counter is static and outlives a single test, so it starts again from 0 here.
    CountedFileException::deleted = 0;

    MessageBoxWatcher watcher;
    ::SendMessage(::GetDlgItem(dialog.m_hWnd, IDC_PROBE_THROW), BM_CLICK, 0, 0);
    PumpFor(50);

    // One deletion means that the exception was neither leaked nor deleted twice.
    EXPECT_EQ(CountedFileException::deleted, 1);
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_TRUE(watcher.Boxes()[0].hasIcon);
    char expected[256];
    // The expected text comes from an exception built with the same cause, error code and file
    // name, so the wording isn't repeated here.
    CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, "probe.bin").GetErrorMessage(expected, sizeof expected);
    EXPECT_EQ(watcher.Boxes()[0].text, expected);
    // The dialog goes on.
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
    EXPECT_EQ(dialog.SendMessage(WM_PROBE_DOUBLE, 2, 0), 4);
}

TEST(Dialog, OutOfMemoryInAHandlerIsReportedWithAStopIconAndTheDialogGoesOn)
{
    CProbeDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_PROBE, nullptr));
    dialog.ShowWindow(SW_SHOW);

    MessageBoxWatcher watcher;
    // Posted, not sent: the handler runs only when the pump below dispatches the message, so the
    // failure passes through the message loop.
    dialog.PostMessage(WM_PROBE_OUT_OF_MEMORY);
    ASSERT_TRUE(kelvora_test::PumpUntil([&] { return !watcher.Boxes().empty(); }));
    // The extra pumping would bring up a second box if the failure were reported twice.
    PumpFor(100);

    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_TRUE(watcher.Boxes()[0].hasIcon);
    EXPECT_EQ(watcher.Boxes()[0].text, "Not enough memory to complete this operation.");
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
    EXPECT_EQ(dialog.SendMessage(WM_PROBE_DOUBLE, 2, 0), 4);
}

TEST(Dialog, ModalOkReadsTheControlsAndEndsWithIdOk)
{
    CProbeDlg dialog;
    dialog.m_text = "start";
    dialog.m_first = 3;
    // DoModal returns only once the dialog ends and nobody is there to click, so this must be set
    // before the call.
    dialog.m_okOnInit = true;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_initCount, 1);
    // The fields went into the controls at the start and were read back on OK, so equal values
    // mean that both directions worked.
    EXPECT_STREQ(dialog.m_text, "start");
    EXPECT_EQ(dialog.m_first, 3);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(Dialog, ModalEscapeEndsWithIdCancel)
{
    class CCancelOnInit : public CProbeDlg
    {
    public:
        BOOL OnInitDialog() override
        {
            CProbeDlg::OnInitDialog();
            // Posting lets the initialisation finish first; the modal loop then handles the
            // command. IDCANCEL is what the Escape key produces in a dialog.
            PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return TRUE;
        }
    } dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(Dialog, RadioButtonsReportTheFirstCheckedOrZero)
{
    CProbeDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_PROBE, nullptr));
    // With no button checked the result is 0, which is not the id of either button.
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_PROBE_RADIO1, IDC_PROBE_RADIO2), 0);
    dialog.CheckRadioButton(IDC_PROBE_RADIO1, IDC_PROBE_RADIO2, IDC_PROBE_RADIO2);
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_PROBE_RADIO1, IDC_PROBE_RADIO2), IDC_PROBE_RADIO2);
    // An id outside the range leaves both unchecked.
    dialog.CheckRadioButton(IDC_PROBE_RADIO1, IDC_PROBE_RADIO2, 1234);
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_PROBE_RADIO1, IDC_PROBE_RADIO2), 0);
}

namespace
{
// Counts the paint and help messages that reach it. The handlers aren't virtual; the message map
// below connects them, and its macros expect exactly these names and signatures.
class CPaintProbe : public CDialog
{
public:
    CPaintProbe() : CDialog(IDD_PROBE) {}
    int m_paints = 0;
    int m_helps = 0;
    // A stock system icon is shared, so nobody destroys it.
    HICON m_icon = ::LoadIcon(nullptr, IDI_APPLICATION);

protected:
    void OnPaint()
    {
        // Needed although nothing is drawn: the paint context validates the window, and without
        // that WM_PAINT would keep coming.
        CPaintDC dc(this);
        ++m_paints;
    }
    HCURSOR OnQueryDragIcon() { return static_cast<HCURSOR>(m_icon); }
    BOOL OnHelpInfo(HELPINFO*)
    {
        ++m_helps;
        return FALSE;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintProbe, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_HELPINFO()
END_MESSAGE_MAP()
}

TEST(Dialog, WindowMessageHandlersPaintAndAnswerDirectly)
{
    CPaintProbe dialog;
    ASSERT_TRUE(dialog.Create(IDD_PROBE, nullptr));
    dialog.ShowWindow(SW_SHOW);
    dialog.UpdateWindow();
    // Showing the window has already painted it, so the count starts again before the repaint
    // under test.
    dialog.m_paints = 0;

    dialog.Invalidate(FALSE);
    // Invalidate only marks the area; this call sends the WM_PAINT before it returns.
    dialog.UpdateWindow();
    EXPECT_EQ(dialog.m_paints, 1);
    // The paint context ended painting: nothing is left to update.
    RECT update;
    EXPECT_FALSE(dialog.GetUpdateRect(&update));

    // WM_QUERYDRAGICON answers straight from the dialog procedure.
    EXPECT_EQ(dialog.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(dialog.m_icon));

    HELPINFO help{};
    help.cbSize = sizeof help;
    dialog.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    EXPECT_EQ(dialog.m_helps, 1);
}
