/*
 * Keeps the client-area choice in step between the check box, the settings and a new executor. The
 * constructor loads it only if the stored source name is this page's own. CreateExecute takes the
 * member as last exchanged with the check box, so the controls must be read before it is called.
 */
#include "sources/CActiveWindowDlg.h"

#include "resources/resource.h"
#include "sources/CActiveWindowExecute.h"
#include "support/CRegSettings.h"

BEGIN_MESSAGE_MAP(CActiveWindowDlg, CDialog)
END_MESSAGE_MAP()

CActiveWindowDlg::CActiveWindowDlg(CWnd* parent, CRegSettings* settings)
    : CDialog(IDD_ACTIVE_WINDOW, parent), CWhatSelectDlg(IDS_NAME_ACTIVE_WINDOW, settings)
{
    char last[CRegSettings::ReadStringSize];
    m_settings->ReadString(IDS_LAST_WHAT_SELECTION, last);
    if (GetName() == last)
        m_clientCapture = static_cast<int>(m_settings->ReadDword(IDS_CLIENT_CAPTURE));
}

CWhatExecute* CActiveWindowDlg::CreateExecute(BOOL captureMouse)
{
    m_settings->WriteDword(IDS_CLIENT_CAPTURE, static_cast<DWORD>(m_clientCapture));
    m_settings->WriteString(IDS_LAST_WHAT_SELECTION, GetName());
    return new CActiveWindowExecute(m_clientCapture, captureMouse, m_settings);
}

void CActiveWindowDlg::OnSelected()
{
}

void CActiveWindowDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_CLIENT_CAPTURE, m_clientCapture);
}
