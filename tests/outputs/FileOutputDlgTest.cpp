/*
 * Checks the pages with a file-name field: which name they start from, what they accept from the
 * field or the Save As dialog, and what reaches the settings. Tables of factories let one test
 * body run over several page classes. A typed name travels from the field through UpdateData(TRUE)
 * into the page, and CreateExecute then either stores it and returns an executor or returns null
 * and leaves the settings alone. Save As is modal and blocks the test's thread, so a SaveAsDriver,
 * created before the click, answers it from a second thread.
 */
#include "outputs/CAnimatedGifDlg.h"
#include "outputs/CBitmapDlg.h"
#include "outputs/CBitmapExecute.h"
#include "outputs/CGifDlg.h"
#include "outputs/CGifExecute.h"
#include "outputs/CJpgDlg.h"
#include "outputs/CJpgExecute.h"
#include "outputs/CPngDlg.h"
#include "outputs/CPngExecute.h"
#include "resources/resource.h"
#include "tests/framework/WinTestHelpers.h"
#include "tests/outputs/OutputTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using outputtest::ReadSettingsText;

namespace {

// The object returned by make belongs to the caller. CreateExecute returns a base pointer, so
// isOwnExecutor asks for the dynamic type to tell the formats apart.
struct PageKind {
    const char* name;
    UINT templateId;
    std::function<CFileOutputDlg*(CRegSettings*)> make;
    std::function<bool(CToExecute*)> isOwnExecutor;
};

// The concrete classes are known only here; the lambdas carry them into the table. The parent is
// null because the tests using this table do not create the page's window.
template <class Dlg, class Execute> PageKind Kind(const char* name, UINT templateId)
{
    return {name, templateId, [](CRegSettings* s) { return new Dlg(nullptr, s); },
            [](CToExecute* e) { return dynamic_cast<Execute*>(e) != nullptr; }};
}

const PageKind kPages[] = {
    Kind<CBitmapDlg, CBitmapExecute>("Save result as bitmap", IDD_BITMAP),
    Kind<CGifDlg, CGifExecute>("Save result as GIF", IDD_GIF),
    Kind<CJpgDlg, CJpgExecute>("Save result as JPEG", IDD_JPG),
    Kind<CPngDlg, CPngExecute>("Save result as PNG", IDD_PNG),
};

// The key is deleted on both sides of a test, so that neither leftovers of an aborted run nor this
// test's values decide what a page reads.
class FileOutputDlgTest : public ::testing::Test {
protected:
    void SetUp() override { outputtest::DeleteSettingsKey(); }
    void TearDown() override { outputtest::DeleteSettingsKey(); }
};

TEST_F(FileOutputDlgTest, ReadsTheFileNameOnlyWhenItWasTheLastOutput)
{
    for (const auto& page : kPages) {
        // Four pages after four last outputs make 16 pairs; in the 4 where both are the same table
        // entry the stored name is expected, in the other 12 an empty one.
        for (const auto& last : kPages) {
            {
                // The writing object is gone before the reading one is made, so the values have to
                // pass through the stored settings.
                CRegSettings settings(outputtest::kSettingsName);
                settings.WriteString(IDS_LAST_TO_SELECTION, last.name);
                settings.WriteString(IDS_FILE_NAME, "C:\\shots\\kept.name");
            }
            CRegSettings settings(outputtest::kSettingsName);
            std::unique_ptr<CFileOutputDlg> dlg(page.make(&settings));
            EXPECT_STREQ(page.name, dlg->GetName());
            EXPECT_STREQ(&last == &page ? "C:\\shots\\kept.name" : "", dlg->m_fileName)
                << page.name << " after " << last.name;
        }
    }
}

TEST_F(FileOutputDlgTest, EmptyNameGivesNoExecutorAndWritesNothing)
{
    for (const auto& page : kPages) {
        // Deleted again on each pass, so that a value wrongly stored by one page is not blamed on
        // the next.
        outputtest::DeleteSettingsKey();
        CRegSettings settings(outputtest::kSettingsName);
        std::unique_ptr<CFileOutputDlg> dlg(page.make(&settings));
        EXPECT_EQ(nullptr, dlg->CreateExecute()) << page.name;
        EXPECT_EQ("", ReadSettingsText(IDS_FILE_NAME));
        EXPECT_EQ("", ReadSettingsText(IDS_LAST_TO_SELECTION));
    }
}

TEST_F(FileOutputDlgTest, NameGivesTheFormatsExecutor)
{
    for (const auto& page : kPages) {
        CRegSettings settings(outputtest::kSettingsName);
        std::unique_ptr<CFileOutputDlg> dlg(page.make(&settings));
        // A folder that does not exist is not looked for here: it fails only when written.
        dlg->m_fileName = "C:\\no such folder\\a.b.x";
        std::unique_ptr<CToExecute> executor(dlg->CreateExecute());
        ASSERT_NE(nullptr, executor) << page.name;
        EXPECT_TRUE(page.isOwnExecutor(executor.get())) << page.name;
        // The name is stored exactly as given: the extension ".x" belongs to none of the formats,
        // and nothing is appended or replaced.
        EXPECT_EQ("C:\\no such folder\\a.b.x", ReadSettingsText(IDS_FILE_NAME));
        EXPECT_EQ(page.name, ReadSettingsText(IDS_LAST_TO_SELECTION));
    }
}

// The length -1 makes the conversion include the terminator, which the returned count then
// contains: "ab" needs a buffer of 3, returns 3, and is cut to 2.
std::wstring Wide(const std::string& ansi)
{
    std::wstring wide(ansi.size() + 1, L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &wide[0], static_cast<int>(wide.size())) - 1);
    return wide;
}

// Drives the Save As dialog from a second thread: records the name it starts
// with, then either cancels or enters a name (in Unicode, as a user types it)
// and confirms. With awaitBox it then waits for the page's box, records its
// caption and text, and closes it.
class SaveAsDriver {
public:
    // A null answer means cancel. Construct this on the thread that will open the dialog, because
    // its id is taken here and only that thread's windows are searched; and do so before the
    // click, which does not return while the dialog is up.
    explicit SaveAsDriver(const std::wstring* answer, bool awaitBox = false)
        : m_answer(answer ? *answer : L""), m_cancel(answer == nullptr), m_awaitBox(awaitBox)
    {
        m_mainThread = GetCurrentThreadId();
        // Started last, when the members that Run reads have their values.
        m_thread = std::thread([this] { Run(); });
    }
    ~SaveAsDriver() { m_thread.join(); }
    std::string startName;
    std::atomic<bool> found{false};
    std::atomic<bool> boxFound{false};
    std::string boxCaption;
    std::wstring boxText;

private:
    struct Search {
        // The window to pass over: when the search is for the page's box, a Save As dialog still
        // on its way out must not be taken for it.
        HWND skip;
        HWND found;
    };
    // Message boxes have the same window class as other dialogs, "#32770", so one search serves
    // for both. Returning FALSE ends the enumeration at the first match.
    static BOOL CALLBACK FindDialog(HWND window, LPARAM param)
    {
        auto* search = reinterpret_cast<Search*>(param);
        char cls[32];
        GetClassNameA(window, cls, sizeof cls);
        if (std::string(cls) == "#32770" && IsWindowVisible(window) && window != search->skip) {
            search->found = window;
            return FALSE;
        }
        return TRUE;
    }
    HWND WaitForDialog(HWND skip)
    {
        Search search = {skip, nullptr};
        // At most 250 rounds of 20 ms, about 5 s; after that the result is null and the caller's
        // flag stays false.
        for (int i = 0; i < 250 && !search.found; ++i) {
            EnumThreadWindows(m_mainThread, FindDialog, reinterpret_cast<LPARAM>(&search));
            if (!search.found) Sleep(20);
        }
        return search.found;
    }
    // Joins the texts of the child windows without separators, button captions included, so tests
    // look for parts of the result and do not compare the whole.
    static BOOL CALLBACK CollectText(HWND child, LPARAM param)
    {
        wchar_t text[1024] = L"";
        GetWindowTextW(child, text, 1024);
        *reinterpret_cast<std::wstring*>(param) += text;
        return TRUE;
    }
    // Which control holds the name depends on the dialog's style. Window text can be read and set
    // on either, so Run need not know which one it got.
    static HWND NameBox(HWND dialog)
    {
        for (int id : {0x480 /* edt1 */, 0x47C /* cmb13 */}) {
            if (HWND box = GetDlgItem(dialog, id)) return box;
        }
        return nullptr;
    }
    void Run()
    {
        HWND dialog = WaitForDialog(nullptr);
        if (!dialog) return;
        found = true;
        HWND box = NameBox(dialog);
        char text[MAX_PATH] = "";
        if (box) GetWindowTextA(box, text, sizeof text);
        // Recorded before the message that closes the dialog is posted. The test can therefore
        // read it once the click has returned, even if this thread is still running.
        startName = text;
        if (!m_cancel && box) SetWindowTextW(box, m_answer.c_str());
        // Posted, not sent: confirming may bring up the page's box inside the handler, and a sent
        // message would keep this thread waiting for a box that it has to close itself.
        PostMessage(dialog, WM_COMMAND, m_cancel ? IDCANCEL : IDOK, 0);
        if (!m_awaitBox) return;
        for (int i = 0; i < 250 && IsWindow(dialog); ++i) Sleep(20);
        HWND shown = WaitForDialog(dialog);
        if (!shown) return;
        char caption[256] = "";
        GetWindowTextA(shown, caption, sizeof caption);
        boxCaption = caption;
        EnumChildWindows(shown, CollectText, reinterpret_cast<LPARAM>(&boxText));
        // Set after caption and text are complete and before the box is closed, so a test that
        // sees the flag finds both filled in.
        boxFound = true;
        PostMessage(shown, WM_COMMAND, IDOK, 0);
    }
    std::wstring m_answer;
    bool m_cancel;
    bool m_awaitBox;
    DWORD m_mainThread;
    std::thread m_thread;
};

std::string EditText(CWnd& page)
{
    char text[MAX_PATH] = "";
    GetDlgItemTextA(page, IDC_FILE_NAME, text, sizeof text);
    return text;
}

// SendMessage returns when the handler does, that is after the dialog and a box that follows it
// are closed. A driver must already be running, or nothing would close them.
void ClickBrowse(CWnd& page)
{
    SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_BROWSE, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_BROWSE)));
}

TEST_F(FileOutputDlgTest, BrowseStartsFromTheExchangedNameAndKeepsItOnCancel)
{
    outputtest::ParentWindow parent;
    outputtest::ScratchFolder folder("kvor_browse");
    CRegSettings settings(outputtest::kSettingsName);
    CBitmapDlg page(parent.Wnd(), &settings);
    ASSERT_TRUE(page.Create(IDD_BITMAP, parent.Wnd()));
    page.m_fileName = (folder / "start.bmp").c_str();
    page.UpdateData(FALSE);
    // Changes the field but not m_fileName, so the two differ. That shows which one the dialog
    // starts from, and that cancelling alters neither.
    SetDlgItemTextA(page, IDC_FILE_NAME, "typed since");
    {
        // The inner block joins the driver's thread before the page is examined.
        SaveAsDriver driver(nullptr);
        ClickBrowse(page);
        ASSERT_TRUE(driver.found) << "no Save As dialog appeared";
    }
    EXPECT_STREQ((folder / "start.bmp").c_str(), page.m_fileName);
    EXPECT_EQ("typed since", EditText(page));

    const std::string chosen = folder / "chosen";
    const std::wstring answer = Wide(chosen);
    std::string startName;
    {
        SaveAsDriver driver(&answer);
        ClickBrowse(page);
        ASSERT_TRUE(driver.found);
        startName = driver.startName;
    }
    EXPECT_NE(std::string::npos, startName.find("start.bmp")) << startName;
    // The dialog appends the default extension to a name typed without one.
    EXPECT_STREQ((chosen + ".bmp").c_str(), page.m_fileName);
    EXPECT_EQ(chosen + ".bmp", EditText(page));
    page.DestroyWindow();
}

// Every page with a file-name field: the four file pages and the animated GIF's.
struct NamePage {
    const char* name;
    UINT templateId;
    std::function<CDialog*(CWnd*, CRegSettings*)> make;
    // The page is held as a CDialog, which has no m_fileName. The static_cast behind this is valid
    // only for a page made by the same table entry.
    std::function<CString&(CDialog*)> fileName;
};

template <class Dlg> NamePage Named(const char* name, UINT templateId)
{
    return {name, templateId, [](CWnd* parent, CRegSettings* s) { return new Dlg(parent, s); },
            [](CDialog* page) -> CString& { return static_cast<Dlg*>(page)->m_fileName; }};
}

const NamePage kNamePages[] = {
    Named<CBitmapDlg>("Save result as bitmap", IDD_BITMAP),
    Named<CGifDlg>("Save result as GIF", IDD_GIF),
    Named<CJpgDlg>("Save result as JPEG", IDD_JPG),
    Named<CPngDlg>("Save result as PNG", IDD_PNG),
    Named<CAnimatedGifDlg>("Save result as animated GIF", IDD_ANIMATED_GIF),
};

// A name, and the letters of it that code page 1252 (the one here) lacks.
struct NameCase {
    const wchar_t* leaf;
    const wchar_t* outside;
};

const NameCase kOutsideNames[] = {
    {L"\u0141\u00f3d\u017a Gda\u0144sk.bmp", L"\u0141\u017a\u0144"},
    {L"\uff53\uff48\uff4f\uff54\uff0e\uff42\uff4d\uff50", L"\uff53\uff48\uff4f\uff54\uff0e\uff42\uff4d\uff50"},
    {L"\u0421\u043d\u0438\u043c\u043e\u043a.bmp", L"\u0421\u043d\u0438\u043c\u043e\u043a"},
    {L"a\uff3cb\uff02.bmp", L"\uff3c\uff02"},
};

std::string Printed(const std::wstring& text)
{
    return testing::PrintToString(text);
}

// Looks for the letters one by one, so their order and what stands between them in the message do
// not matter.
void ExpectNamesLetters(const std::wstring& text, const wchar_t* letters)
{
    for (const wchar_t* letter = letters; *letter; ++letter)
        EXPECT_NE(std::wstring::npos, text.find(*letter))
            << "names " << Printed(std::wstring(1, *letter)) << ": " << Printed(text);
}

// A page shown as a child of a parent window, its "fileName" read from the settings.
struct NamePageFixture {
    static constexpr const char* kKept = "C:\\shots\\kept.bmp";

    // The settings are written before the page is made, because a page reads its name on
    // construction and only if it was the last output. ASSERT cannot be used in a constructor, so
    // the outcome goes into created, which the test checks.
    explicit NamePageFixture(const NamePage& kind)
    {
        outputtest::DeleteSettingsKey();
        {
            CRegSettings preset(outputtest::kSettingsName);
            preset.WriteString(IDS_LAST_TO_SELECTION, kind.name);
            preset.WriteString(IDS_FILE_NAME, kKept);
            preset.WriteDword(IDS_DELAY, 100); // the animated GIF's: a missing one is refused
        }
        settings = std::make_unique<CRegSettings>(outputtest::kSettingsName);
        page.reset(kind.make(parent.Wnd(), settings.get()));
        created = page->Create(kind.templateId, parent.Wnd()) != FALSE;
        page->ShowWindow(SW_SHOW);
    }
    CToSelectDlg* Output() const { return dynamic_cast<CToSelectDlg*>(page.get()); }
    // Read as Unicode: an ANSI read would replace the very letters the tests ask about.
    std::wstring FieldText() const
    {
        wchar_t text[MAX_PATH] = L"";
        GetDlgItemTextW(*page, IDC_FILE_NAME, text, MAX_PATH);
        return text;
    }

    // In this order, so that the page goes first and the parent last.
    outputtest::ParentWindow parent;
    std::unique_ptr<CRegSettings> settings;
    std::unique_ptr<CDialog> page;
    bool created = false;
};

TEST_F(FileOutputDlgTest, TypedNameOutsideTheCodePageIsRefusedWithOneBoxAndNothingStored)
{
    for (const auto& kind : kNamePages) {
        for (const auto& name : kOutsideNames) {
            SCOPED_TRACE(std::string(kind.name) + " " + Printed(name.leaf));
            NamePageFixture fixture(kind);
            ASSERT_TRUE(fixture.created);
            const std::wstring typed = std::wstring(L"C:\\shots\\") + name.leaf;
            SetDlgItemTextW(*fixture.page, IDC_FILE_NAME, typed.c_str());

            MessageBoxWatcher watcher;
            // The result is not checked here. What counts is the sum of both steps: however the
            // refusal is split between the exchange and CreateExecute, there must be no executor
            // and exactly one box.
            fixture.page->UpdateData(TRUE);
            std::unique_ptr<CToExecute> executor(fixture.Output()->CreateExecute());
            PumpFor(50);

            EXPECT_EQ(nullptr, executor);
            ASSERT_EQ(1u, watcher.Boxes().size());
            EXPECT_EQ("Error", watcher.Boxes()[0].caption);
            ExpectNamesLetters(watcher.Boxes()[0].wideText, name.outside);
            EXPECT_EQ(NamePageFixture::kKept, ReadSettingsText(IDS_FILE_NAME));
            EXPECT_EQ(kind.name, ReadSettingsText(IDS_LAST_TO_SELECTION));
            EXPECT_EQ(typed, fixture.FieldText()) << "the field keeps what was typed";
        }
    }
}

TEST_F(FileOutputDlgTest, TypedNameTheCodePageHoldsIsTakenExactly)
{
    for (const auto& kind : kNamePages) {
        SCOPED_TRACE(kind.name);
        NamePageFixture fixture(kind);
        ASSERT_TRUE(fixture.created);
        SetDlgItemTextW(*fixture.page, IDC_FILE_NAME, L"C:\\shots\\caf\u00e9 \u00d3.bmp");

        MessageBoxWatcher watcher;
        EXPECT_TRUE(fixture.page->UpdateData(TRUE));
        std::unique_ptr<CToExecute> executor(fixture.Output()->CreateExecute());

        EXPECT_NE(nullptr, executor);
        EXPECT_EQ(0u, watcher.Boxes().size());
        EXPECT_EQ("C:\\shots\\caf\xe9 \xd3.bmp", ReadSettingsText(IDS_FILE_NAME));
    }
}

// Typed names that save nothing or save elsewhere, and what the page's one box says
// besides the name; none: an empty name, which the main dialog asks for.
const struct {
    const char* typed;
    const char* problem;
} kUnsavableNames[] = {
    {"C:\\shots\\nul.png", "device"},
    {"C:\\shots\\aux.gif", "device"},
    {"C:\\shots\\COM1.jpg", "device"},
    {"CON.bmp", "device"},
    {"C:\\shots\\con .txt", "device"},
    {"C:\\shots\\", "folder"},
    {"C:\\shots/", "folder"},
    {"   ", nullptr},
    {"C:\\shots\\  ", nullptr},
};

TEST_F(FileOutputDlgTest, TypedNameThatSavesNothingIsRefusedAndNothingStored)
{
    for (const auto& kind : kNamePages) {
        for (const auto& name : kUnsavableNames) {
            SCOPED_TRACE(std::string(kind.name) + " \"" + name.typed + "\"");
            NamePageFixture fixture(kind);
            ASSERT_TRUE(fixture.created);
            SetDlgItemTextA(*fixture.page, IDC_FILE_NAME, name.typed);

            MessageBoxWatcher watcher;
            fixture.page->UpdateData(TRUE);
            std::unique_ptr<CToExecute> executor(fixture.Output()->CreateExecute());
            PumpFor(50);

            EXPECT_EQ(nullptr, executor);
            EXPECT_EQ(NamePageFixture::kKept, ReadSettingsText(IDS_FILE_NAME));
            EXPECT_EQ(kind.name, ReadSettingsText(IDS_LAST_TO_SELECTION));
            EXPECT_EQ(Wide(name.typed), fixture.FieldText()) << "the field keeps what was typed";
            if (!name.problem) {
                // The main dialog's own box follows: the page shows none and refuses nothing.
                EXPECT_EQ(0u, watcher.Boxes().size());
                EXPECT_FALSE(fixture.Output()->EntryRefused());
                continue;
            }
            EXPECT_TRUE(fixture.Output()->EntryRefused()) << "the main dialog says nothing more";
            ASSERT_EQ(1u, watcher.Boxes().size());
            EXPECT_EQ("Error", watcher.Boxes()[0].caption);
            const std::wstring& text = watcher.Boxes()[0].wideText;
            // The name has to appear in quotation marks and as typed, so that trailing separators
            // and inner spaces, often the fault itself, can be seen.
            EXPECT_NE(std::wstring::npos, text.find(L"\"" + Wide(name.typed) + L"\"")) << Printed(text);
            EXPECT_NE(std::wstring::npos, text.find(Wide(name.problem))) << Printed(text);
        }
    }
}

TEST_F(FileOutputDlgTest, ChosenNameOutsideTheCodePageIsRefusedWithOneBoxAndTheFieldKept)
{
    outputtest::ScratchFolder folder("kvor_browse_names");
    for (const auto& kind : kNamePages) {
        for (const auto& name : kOutsideNames) {
            SCOPED_TRACE(std::string(kind.name) + " " + Printed(name.leaf));
            NamePageFixture fixture(kind);
            ASSERT_TRUE(fixture.created);
            const std::wstring answer = Wide(folder.Path()) + L"\\" + name.leaf;
            SetDlgItemTextW(*fixture.page, IDC_FILE_NAME, L"typed since");
            // Waiting for the box is part of the job here: it is modal inside the click, so
            // ClickBrowse returns only after the driver has closed it.
            SaveAsDriver driver(&answer, true);
            ClickBrowse(*fixture.page);
            ASSERT_TRUE(driver.found) << "no Save As dialog appeared";
            // The box comes up inside the click.
            ASSERT_TRUE(driver.boxFound) << "no box after the chosen name";
            EXPECT_EQ("Error", driver.boxCaption);
            ExpectNamesLetters(driver.boxText, name.outside);
            // The refused choice must reach neither place: the member keeps the name from the
            // settings and the field the text typed since.
            EXPECT_STREQ(NamePageFixture::kKept, kind.fileName(fixture.page.get()));
            EXPECT_EQ(L"typed since", fixture.FieldText());
            // Picking a name must not leave a file behind either, not even one under a converted
            // name.
            EXPECT_EQ(std::vector<std::string>{}, folder.Files());
        }
    }
}

} // namespace
