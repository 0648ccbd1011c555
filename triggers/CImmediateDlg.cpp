/*
 * Offers the trigger that has no options: choosing it stores the page's name as the last selection
 * and creates the executor, which posts to the page's parent window and belongs to the caller.
 */
#include "triggers/CImmediateDlg.h"

#include "resources/resource.h"
#include "support/CRegSettings.h"
#include "triggers/CImmediateExecute.h"

BEGIN_MESSAGE_MAP(CImmediateDlg, CDialog)
END_MESSAGE_MAP()

CImmediateDlg::CImmediateDlg(CWnd* parent, CRegSettings* settings)
    : CDialog(IDD_IMMEDIATE, parent), CHowSelectDlg(IDS_NAME_IMMEDIATE, settings)
{
}

CHowExecute* CImmediateDlg::CreateExecute()
{
    m_settings->WriteString(IDS_LAST_HOW_SELECTION, GetName());
    return new CImmediateExecute(::GetParent(m_hWnd), m_settings);
}

void CImmediateDlg::OnSelected()
{
}

void CImmediateDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
}
