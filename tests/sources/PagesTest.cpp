// The four capture-source pages: what they read from the store when they are built,
// what they write when they make their executor, and the area page's edits.
#include <gtest/gtest.h>
#include <shlwapi.h>

#include "resources/resource.h"
#include "sources/CActiveWindowDlg.h"
#include "sources/CActiveWindowExecute.h"
#include "sources/CAreaDlg.h"
#include "sources/CAreaExecute.h"
#include "sources/CControlDlg.h"
#include "sources/CControlExecute.h"
#include "sources/CFullscreenDlg.h"
#include "sources/CFullscreenExecute.h"
#include "support/CRegSettings.h"
#include "tests/tools/Pump.h"

namespace {

// A store of the tests' own, because ClearStore deletes it whole before and after each test.
const char kStore[] = "KelvoraSourcesPagesTest";
// These must match the names the pages write as the last selection, letter for letter, since a
// page compares the stored name with its own to decide whether to read its values.
const char kArea[] = "Capture selected area";
const char kActive[] = "Capture the active window";
const char kControl[] = "Capture a button or a menu or a window pane or ...";
const char kWhole[] = "Capture the whole screen";

void ClearStore()
{
    // Removes the key with all its values and subkeys. The result is ignored because the key may
    // not exist yet, as on a first run.
    SHDeleteKeyA(HKEY_CURRENT_USER, (std::string("Software\\Trevalt\\") + kStore).c_str());
}

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared here as well as in TearDown, so values left by a run that was broken off can't
        // reach the next one.
        ClearStore();
        m_settings = std::make_unique<CRegSettings>(kStore);
        // Made without WS_VISIBLE, so the pages can be created as its children without anything
        // appearing on the screen.
        m_parent = CreateWindowExA(0, "STATIC", "pages", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Pages are locals of the test bodies and are gone by now. The settings object goes before
        // the key is deleted, so none is left working on a deleted key.
        DestroyWindow(m_parent);
        m_settings.reset();
        ClearStore();
    }
    // Looked up at each call and not kept, because for a window MFC doesn't own FromHandle may
    // return a temporary object that MFC deletes in idle time.
    CWnd* Parent() const { return CWnd::FromHandle(m_parent); }
    std::string LastWhat()
    {
        // The result becomes a std::string before this buffer goes out of scope, so callers never
        // hold a pointer into it.
        char text[CRegSettings::ReadStringSize];
        return m_settings->ReadString(IDS_LAST_WHAT_SELECTION, text);
    }

    // Pages are given this as a raw pointer, so it may be replaced just when no page is alive, as
    // the loops below do at the start of a round.
    std::unique_ptr<CRegSettings> m_settings;
    HWND m_parent = nullptr;
};

} // namespace

TEST_F(PagesTest, AreaPageReadsItsValuesOnlyWhenItWasUsedLast)
{
    const struct {
        const char* last;
        bool stored;
        // An absent value shows up as -1 when the page was used last, whereas a page that was not
        // used last starts from 0 even though values are stored.
        int expected; // every field
    } cases[] = {
        {kArea, true, 1}, {kArea, false, -1}, {kActive, true, 0}, {"", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.last) + (c.stored ? " with values" : " without values"));
        ClearStore();
        // A new settings object follows each clearing, so nothing the previous row stored or
        // opened carries over.
        m_settings = std::make_unique<CRegSettings>(kStore);
        m_settings->WriteString(IDS_LAST_WHAT_SELECTION, c.last);
        if (c.stored)
            for (UINT id : {IDS_FIXED_DIMENSIONS, IDS_FIXED_POSITION, IDS_HEIGHT, IDS_WIDTH, IDS_X_POSITION, IDS_Y_POSITION})
                m_settings->WriteDword(id, 1);
        // The fields are checked straight after construction, with no window created: the
        // constructor alone does the reading.
        CAreaDlg page(Parent(), m_settings.get());
        for (int field : {page.m_fixedDimensions, page.m_fixedPosition, page.m_height, page.m_width, page.m_xPosition,
                          page.m_yPosition})
            EXPECT_EQ(field, c.expected);
    }
}

TEST_F(PagesTest, AreaPageEnablesTheEditsOfWhatIsFixedAndWritesEverythingAtTheSession)
{
    // Without its own name here the page would ignore the values that follow. They all differ, so
    // two fields mixed up would show.
    m_settings->WriteString(IDS_LAST_WHAT_SELECTION, kArea);
    m_settings->WriteDword(IDS_FIXED_POSITION, 1);
    m_settings->WriteDword(IDS_FIXED_DIMENSIONS, 0);
    m_settings->WriteDword(IDS_X_POSITION, 30);
    m_settings->WriteDword(IDS_Y_POSITION, 40);
    m_settings->WriteDword(IDS_WIDTH, 50);
    m_settings->WriteDword(IDS_HEIGHT, 60);
    CAreaDlg page(Parent(), m_settings.get());
    ASSERT_TRUE(page.Create(IDD_AREA, Parent()));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page, IDC_X_POSITION)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page, IDC_Y_POSITION)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, IDC_WIDTH)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, IDC_HEIGHT)));
    // The stored height is displayed although its edit is disabled.
    EXPECT_EQ(page.GetDlgItemInt(IDC_HEIGHT), 60u);

    // A click on each box flips it and the enabling follows.
    ::SendMessageA(::GetDlgItem(page, IDC_FIXED_DIMENSIONS), BM_CLICK, 0, 0);
    ::SendMessageA(::GetDlgItem(page, IDC_FIXED_POSITION), BM_CLICK, 0, 0);
    kelvora_test::PumpFor(50);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, IDC_X_POSITION)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page, IDC_WIDTH)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page, IDC_HEIGHT)));

    page.SetDlgItemInt(IDC_WIDTH, 77);
    // SetDlgItemInt changes the control alone; this carries the 77 into the page's fields before
    // the executor is made.
    page.UpdateData(TRUE);
    std::unique_ptr<CWhatExecute> executor(page.CreateExecute(TRUE));
    auto* area = dynamic_cast<CAreaExecute*>(executor.get());
    // An ASSERT, because the checks after it dereference the pointer.
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->m_captureMouse, TRUE);
    EXPECT_EQ(area->m_fixedDimensions, 1);
    EXPECT_EQ(area->m_fixedPosition, 0);
    // The corner plus the size: right is 30 + 77 = 107 and bottom is 40 + 60 = 100. The corner is
    // passed on even though the position is no longer fixed.
    EXPECT_EQ(area->m_selection, CRect(30, 40, 30 + 77, 40 + 60));
    EXPECT_EQ(area->m_page, &page);
    // Both flags come back flipped from what was stored at the start, and x is written although
    // its edit is disabled by now.
    EXPECT_EQ(m_settings->ReadDword(IDS_FIXED_DIMENSIONS), 1u);
    EXPECT_EQ(m_settings->ReadDword(IDS_FIXED_POSITION), 0u);
    EXPECT_EQ(m_settings->ReadDword(IDS_WIDTH), 77u);
    EXPECT_EQ(m_settings->ReadDword(IDS_X_POSITION), 30u);
    EXPECT_EQ(LastWhat(), kArea);
}

TEST_F(PagesTest, CheckBoxValuesOfTheActiveWindowAndControlPages)
{
    // Stored value -> value written back at the next session, when the page was
    // used last; any value when another page was.
    const struct {
        // A null name stands for the page's own name, filled in for each page below.
        const char* last;
        bool stored;
        // The value 7 is no state of a check box and comes back as 0, like an absent one. With
        // another page used last, a stored 1 is not read and the next session overwrites it with
        // 0.
        DWORD value;
        DWORD written;
    } cases[] = {
        {nullptr, true, 1, 1}, {nullptr, true, 0, 0}, {nullptr, true, 7, 0}, {nullptr, false, 0, 0},
        {kWhole, true, 1, 0},
    };
    for (bool control : {false, true}) {
        for (const auto& c : cases) {
            const char* own = control ? kControl : kActive;
            const char* last = c.last ? c.last : own;
            SCOPED_TRACE(std::string(own) + " / last " + last + " / value " + std::to_string(c.value));
            ClearStore();
            m_settings = std::make_unique<CRegSettings>(kStore);
            const UINT valueId = control ? IDS_SCROLL : IDS_CLIENT_CAPTURE;
            m_settings->WriteString(IDS_LAST_WHAT_SELECTION, last);
            if (c.stored)
                m_settings->WriteDword(valueId, c.value);
            // Held as CDialog because the loop needs Create and UpdateData from either class;
            // CreateExecute belongs to CWhatSelectDlg and is reached by the dynamic_cast below.
            std::unique_ptr<CDialog> page;
            if (control)
                page = std::make_unique<CControlDlg>(Parent(), m_settings.get());
            else
                page = std::make_unique<CActiveWindowDlg>(Parent(), m_settings.get());
            ASSERT_TRUE(page->Create(control ? IDD_CONTROL : IDD_ACTIVE_WINDOW, Parent()));
            page->UpdateData(TRUE);
            // Declared after the page, so the executor is destroyed first, while the page it was
            // made from still exists.
            std::unique_ptr<CWhatExecute> executor(dynamic_cast<CWhatSelectDlg*>(page.get())->CreateExecute(FALSE));
            EXPECT_EQ(m_settings->ReadDword(valueId), c.written);
            EXPECT_EQ(LastWhat(), own);
            if (control) {
                EXPECT_NE(dynamic_cast<CControlExecute*>(executor.get()), nullptr);
                EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(*page, IDC_SCROLL))) << "the box is never shown";
            } else {
                auto* active = dynamic_cast<CActiveWindowExecute*>(executor.get());
                ASSERT_NE(active, nullptr);
                EXPECT_EQ(static_cast<DWORD>(active->m_clientCapture), c.written);
            }
        }
    }
}

TEST_F(PagesTest, WholeScreenPageWritesOnlyItsNameAndPassesTheMouseFlag)
{
    // The page is never given a window: making its executor and writing its name work without one.
    CFullscreenDlg page(Parent(), m_settings.get());
    for (BOOL mouse : {FALSE, TRUE}) {
        std::unique_ptr<CWhatExecute> executor(page.CreateExecute(mouse));
        ASSERT_NE(dynamic_cast<CFullscreenExecute*>(executor.get()), nullptr);
        EXPECT_EQ(executor->m_captureMouse, mouse);
    }
    EXPECT_EQ(LastWhat(), kWhole);
    EXPECT_EQ(page.GetName(), kWhole);
}

TEST(SourceTexts, DescribeEndsTheKeyTriggersSentence)
{
    // The executors are built with null pages and settings and no fixture, so Describe has to do
    // without both. The texts start in lower case because they complete a sentence begun
    // elsewhere.
    CFullscreenExecute whole(FALSE, nullptr);
    CActiveWindowExecute active(FALSE, FALSE, nullptr);
    CAreaExecute area(FALSE, 0, 0, 0, 0, 0, 0, nullptr, nullptr);
    CControlExecute control(nullptr, FALSE, nullptr);
    EXPECT_EQ(whole.Describe(), "will capture the whole screen.");
    EXPECT_EQ(active.Describe(), "will capture the active window.");
    EXPECT_EQ(area.Describe(), "will capture a selected area.");
    EXPECT_EQ(control.Describe(), "will capture a selected control.");
}
