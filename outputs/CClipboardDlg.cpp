/*
 * Records the clipboard page as the last output used, then makes its executor.
 */
#include "outputs/CClipboardDlg.h"

#include "outputs/CClipboardExecute.h"
#include "resources/resource.h"
#include "support/CRegSettings.h"

CClipboardDlg::CClipboardDlg(CWnd* parent, CRegSettings* settings)
    : CDialog(IDD_CLIPBOARD, parent), CToSelectDlg(IDS_NAME_CLIPBOARD, settings)
{
}

BEGIN_MESSAGE_MAP(CClipboardDlg, CDialog)
END_MESSAGE_MAP()

CToExecute* CClipboardDlg::CreateExecute()
{
    m_settings->WriteString(IDS_LAST_TO_SELECTION, GetName());
    // The executor keeps this pointer to open the clipboard with, so the page must outlive it.
    return new CClipboardExecute(this, m_settings);
}
