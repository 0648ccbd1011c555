/*
 * Checks the base classes of pages and executors through probe subclasses whose overrides do next
 * to nothing. CProbeWhatDlg joins a dialog and a selection page by multiple inheritance, and the
 * tests cross from one side to the other with dynamic_cast. It also creates CProbeWhatExecute
 * objects, which carry the mouse flag. The objects are only constructed, with null parents and
 * settings, and no dialog is run.
 */
#include "app/CHowExecute.h"
#include "app/CHowSelectDlg.h"
#include "app/CToExecute.h"
#include "app/CToSelectDlg.h"
#include "app/CWhatExecute.h"
#include "app/CWhatSelectDlg.h"
#include "framework/Framework.h"
#include "tests/framework/FrameworkTest.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
class CProbeWhatExecute : public CWhatExecute
{
public:
    using CWhatExecute::CWhatExecute;
    CBitmap* Capture(CBitmap*, CWizardContainerDlg*) override { return nullptr; }
    CString Describe() override { return "will capture nothing."; }
};

class CProbeWhatDlg : public CDialog, public CWhatSelectDlg
{
public:
    // The default id names the string "Probe page"; a test passes another id to see what a missing
    // string gives.
    CProbeWhatDlg(CWnd* parent, CRegSettings* settings, UINT nameId = IDS_PROBE_NAME)
        : CDialog(IDD_PROBE_PAGE, parent), CWhatSelectDlg(nameId, settings)
    {
    }
    void OnSelected() override {}
    // The caller owns the returned object; the test below puts it into a unique_ptr.
    CWhatExecute* CreateExecute(BOOL captureMouse) override { return new CProbeWhatExecute(captureMouse, m_settings); }
};

class CProbeHowExecute : public CHowExecute
{
public:
    using CHowExecute::CHowExecute;
    int OnCaptured(CWizardContainerDlg*, CWhatExecute*) override { return 0; }
    int Start(CWizardContainerDlg*, CWhatExecute*) override { return 0; }
};

class CProbeToExecute : public CToExecute
{
public:
    using CToExecute::CToExecute;
    int Output(CBitmap*) override { return 0; }
};
}

TEST(PageBases, PageIsReachedFromItsDialogSideByCrossCast)
{
    auto page = std::make_unique<CProbeWhatDlg>(nullptr, nullptr);
    CDialog* dialogSide = page.get();
    // CDialog and CSelectDlg are not related to each other, so only a run-time cast through the
    // complete object gets across. It gives null when the object has no such base.
    CSelectDlg* select = dynamic_cast<CSelectDlg*>(dialogSide);
    ASSERT_NE(select, nullptr);
    EXPECT_STREQ(select->GetName(), "Probe page");
    EXPECT_NE(dynamic_cast<CWhatSelectDlg*>(dialogSide), nullptr);
    EXPECT_EQ(dynamic_cast<CToSelectDlg*>(dialogSide), nullptr);

    // A plain dialog has no family side.
    CDialog plain(IDD_PROBE_PAGE);
    EXPECT_EQ(dynamic_cast<CSelectDlg*>(static_cast<CDialog*>(&plain)), nullptr);
}

TEST(PageBases, NameIdWithoutAStringGivesAnEmptyName)
{
    CProbeWhatDlg page(nullptr, nullptr, 4000);
    EXPECT_TRUE(page.GetName().IsEmpty());
}

TEST(PageBases, CaptureMouseFlagReachesTheExecutor)
{
    CProbeWhatDlg page(nullptr, nullptr);
    // Both values are tried, so an executor that ignored its argument and kept a constant would
    // fail.
    for (BOOL flag : { TRUE, FALSE })
    {
        // Called through the base class, as by code that does not know the concrete page.
        std::unique_ptr<CWhatExecute> execute(static_cast<CWhatSelectDlg&>(page).CreateExecute(flag));
        ASSERT_NE(execute, nullptr);
        EXPECT_EQ(execute->m_captureMouse, flag);
    }
}

TEST(PageBases, BaseEndAndFinishReturnOne)
{
    std::unique_ptr<CHowExecute> how = std::make_unique<CProbeHowExecute>(nullptr, nullptr);
    EXPECT_EQ(how->End(), 1);
    std::unique_ptr<CToExecute> to = std::make_unique<CProbeToExecute>(nullptr);
    EXPECT_EQ(to->Finish(), 1);
    std::unique_ptr<CWhatExecute> what = std::make_unique<CProbeWhatExecute>(TRUE, nullptr);
    // Gives no result to compare; it only has to run with null settings.
    what->End();
}
