/*
 * Carries one stored number through the settings and starts the control source. The number is
 * loaded only when this page was the last source stored, and it is not among the executor's
 * arguments.
 */
#include "sources/CControlDlg.h"

#include "resources/resource.h"
#include "sources/CControlExecute.h"
#include "support/CRegSettings.h"

BEGIN_MESSAGE_MAP(CControlDlg, CDialog)
END_MESSAGE_MAP()

CControlDlg::CControlDlg(CWnd* parent, CRegSettings* settings)
    : CDialog(IDD_CONTROL, parent), CWhatSelectDlg(IDS_NAME_CONTROL, settings)
{
    char last[CRegSettings::ReadStringSize];
    m_settings->ReadString(IDS_LAST_WHAT_SELECTION, last);
    if (GetName() == last)
        m_scroll = static_cast<int>(m_settings->ReadDword(IDS_SCROLL));
}

CWhatExecute* CControlDlg::CreateExecute(BOOL captureMouse)
{
    m_settings->WriteDword(IDS_SCROLL, static_cast<DWORD>(m_scroll));
    m_settings->WriteString(IDS_LAST_WHAT_SELECTION, GetName());
    // The executor needs the page to find the parent window, to which it posts its capture
    // request.
    return new CControlExecute(this, captureMouse, m_settings);
}

void CControlDlg::OnSelected()
{
}

void CControlDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_SCROLL, m_scroll);
}
