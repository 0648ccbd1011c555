/*
 * Connects the wizard page's buttons to the session. Capture and Cancel only queue a message for
 * the main dialog and return before it is handled, while Hide acts on the container directly.
 */
#include "triggers/COnKeyWizardDlg.h"

#include "app/CWizardContainerDlg.h"
#include "hook/HookMessages.h"
#include "resources/resource.h"

namespace {

// The page stands in the container, and the container is owned by the main dialog.
HWND MainDialogOf(HWND page)
{
    // GetParent gives a child window's parent but a top-level popup's owner, so the same call
    // serves both steps. Another window level in between would send the messages to the wrong
    // window.
    return ::GetParent(::GetParent(page));
}

} // namespace

void PostCaptureNow(HWND wnd)
{
    ::PostMessage(wnd, WM_CAPTURE_NOW, 0, 0);
}

void PostStopSession(HWND wnd)
{
    ::PostMessage(wnd, WM_STOP_SESSION, 0, 0);
}

BEGIN_MESSAGE_MAP(COnKeyWizardDlg, CDialog)
    ON_BN_CLICKED(IDC_WIZARD_CAPTURE, OnCaptureClicked)
    ON_BN_CLICKED(IDC_WIZARD_CANCEL, OnCancel)
    ON_BN_CLICKED(IDC_WIZARD_HIDE, OnHideClicked)
END_MESSAGE_MAP()

COnKeyWizardDlg::COnKeyWizardDlg(CWnd* parent, const CString& text)
    : CDialog(IDD_ON_KEY_WIZARD, parent), m_text(text)
{
}

void COnKeyWizardDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_WIZARD_TEXT, m_text);
}

BOOL COnKeyWizardDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    return FALSE;
}

void COnKeyWizardDlg::OnCaptureClicked()
{
    PostCaptureNow(MainDialogOf(m_hWnd));
}

void COnKeyWizardDlg::OnCancel()
{
    // The base class OnCancel is not called, so the click itself leaves the page open.
    PostStopSession(MainDialogOf(m_hWnd));
}

void COnKeyWizardDlg::OnHideClicked()
{
    // FromHandlePermanent finds only objects already attached to a handle; a null or a different
    // type makes the click do nothing.
    auto* container = dynamic_cast<CWizardContainerDlg*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (!container)
        return;
    container->m_hidden = TRUE;
    container->ShowWindow(SW_HIDE);
}
