/*
 * Offers the whole screen as a capture source; with no options to store, CreateExecute records
 * just this page's name, which keeps the other pages from loading their stored values next time.
 */
#include "sources/CFullscreenDlg.h"

#include "resources/resource.h"
#include "sources/CFullscreenExecute.h"
#include "support/CRegSettings.h"

BEGIN_MESSAGE_MAP(CFullscreenDlg, CDialog)
END_MESSAGE_MAP()

CFullscreenDlg::CFullscreenDlg(CWnd* parent, CRegSettings* settings)
    : CDialog(IDD_FULLSCREEN, parent), CWhatSelectDlg(IDS_NAME_FULLSCREEN, settings)
{
}

CWhatExecute* CFullscreenDlg::CreateExecute(BOOL captureMouse)
{
    m_settings->WriteString(IDS_LAST_WHAT_SELECTION, GetName());
    return new CFullscreenExecute(captureMouse, m_settings);
}

void CFullscreenDlg::OnSelected()
{
}
