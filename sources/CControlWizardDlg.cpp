/*
 * Builds the dialog from its template alone; it maps no messages and exchanges no fields.
 */
#include "sources/CControlWizardDlg.h"

#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CControlWizardDlg, CDialog)
END_MESSAGE_MAP()

CControlWizardDlg::CControlWizardDlg(CWnd* parent) : CDialog(IDD_CONTROL_WIZARD, parent)
{
}

void CControlWizardDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
}
