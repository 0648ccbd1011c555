/*
 * Builds the dialog from its template alone; no messages are mapped and no fields exchanged.
 */
#include "sources/CAreaWizardDlg.h"

#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CAreaWizardDlg, CDialog)
END_MESSAGE_MAP()

CAreaWizardDlg::CAreaWizardDlg(CWnd* parent) : CDialog(IDD_AREA_WIZARD, parent)
{
}

void CAreaWizardDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
}
