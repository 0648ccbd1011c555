#include "outputs/CBitmapDlg.h"
#include "outputs/CBitmapExecute.h"
#include "outputs/CGifDlg.h"
#include "outputs/CGifExecute.h"
#include "outputs/CJpgDlg.h"
#include "outputs/CJpgExecute.h"
#include "outputs/CPngDlg.h"
#include "outputs/CPngExecute.h"
#include "resources/resource.h"
#include "tests/outputs/OutputTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using outputtest::ReadSettingsText;

namespace {

struct PageKind {
    const char* name;
    UINT templateId;
    std::function<CFileOutputDlg*(CRegSettings*)> make;
    std::function<bool(CToExecute*)> isOwnExecutor;
};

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

class FileOutputDlgTest : public ::testing::Test {
protected:
    void SetUp() override { outputtest::DeleteSettingsKey(); }
    void TearDown() override { outputtest::DeleteSettingsKey(); }
};

TEST_F(FileOutputDlgTest, ReadsTheFileNameOnlyWhenItWasTheLastOutput)
{
    for (const auto& page : kPages) {
        for (const auto& last : kPages) {
            {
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
        // Nothing about the name is checked here: it fails only when written.
        dlg->m_fileName = "C:\\no such folder\\a.b.x";
        std::unique_ptr<CToExecute> executor(dlg->CreateExecute());
        ASSERT_NE(nullptr, executor) << page.name;
        EXPECT_TRUE(page.isOwnExecutor(executor.get())) << page.name;
        EXPECT_EQ("C:\\no such folder\\a.b.x", ReadSettingsText(IDS_FILE_NAME));
        EXPECT_EQ(page.name, ReadSettingsText(IDS_LAST_TO_SELECTION));
    }
}

// Drives the Save As dialog from a second thread: records the name it starts
// with, then either cancels or enters a name and confirms.
class SaveAsDriver {
public:
    explicit SaveAsDriver(const char* answer) : m_answer(answer ? answer : ""), m_cancel(answer == nullptr)
    {
        m_mainThread = GetCurrentThreadId();
        m_thread = std::thread([this] { Run(); });
    }
    ~SaveAsDriver() { m_thread.join(); }
    std::string startName;
    std::atomic<bool> found{false};

private:
    static BOOL CALLBACK FindDialog(HWND window, LPARAM param)
    {
        char cls[32];
        GetClassNameA(window, cls, sizeof cls);
        if (std::string(cls) == "#32770" && IsWindowVisible(window)) {
            *reinterpret_cast<HWND*>(param) = window;
            return FALSE;
        }
        return TRUE;
    }
    static HWND NameBox(HWND dialog)
    {
        for (int id : {0x480 /* edt1 */, 0x47C /* cmb13 */}) {
            if (HWND box = GetDlgItem(dialog, id)) return box;
        }
        return nullptr;
    }
    void Run()
    {
        HWND dialog = nullptr;
        for (int i = 0; i < 250 && !dialog; ++i) {
            EnumThreadWindows(m_mainThread, FindDialog, reinterpret_cast<LPARAM>(&dialog));
            if (!dialog) Sleep(20);
        }
        if (!dialog) return;
        found = true;
        HWND box = NameBox(dialog);
        char text[MAX_PATH] = "";
        if (box) GetWindowTextA(box, text, sizeof text);
        startName = text;
        if (!m_cancel && box) SetWindowTextA(box, m_answer.c_str());
        PostMessage(dialog, WM_COMMAND, m_cancel ? IDCANCEL : IDOK, 0);
    }
    std::string m_answer;
    bool m_cancel;
    DWORD m_mainThread;
    std::thread m_thread;
};

std::string EditText(CWnd& page)
{
    char text[MAX_PATH] = "";
    GetDlgItemTextA(page, IDC_FILE_NAME, text, sizeof text);
    return text;
}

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
    SetDlgItemTextA(page, IDC_FILE_NAME, "typed since");
    {
        SaveAsDriver driver(nullptr);
        ClickBrowse(page);
        ASSERT_TRUE(driver.found) << "no Save As dialog appeared";
    }
    EXPECT_STREQ((folder / "start.bmp").c_str(), page.m_fileName);
    EXPECT_EQ("typed since", EditText(page));

    const std::string chosen = folder / "chosen";
    std::string startName;
    {
        SaveAsDriver driver(chosen.c_str());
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

} // namespace
