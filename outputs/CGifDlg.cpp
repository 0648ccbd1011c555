/*
 * Sets up the shared file page for GIF; its CreateExecute calls MakeExecute only with a checked
 * name.
 */
#include "outputs/CGifDlg.h"

#include "outputs/CGifExecute.h"
#include "resources/resource.h"

CGifDlg::CGifDlg(CWnd* parent, CRegSettings* settings)
    : CFileOutputDlg(IDD_GIF, IDS_NAME_GIF, "gif", "GIF (*.gif)|*.gif||", parent, settings)
{
}

CToExecute* CGifDlg::MakeExecute(const CString& fileName)
{
    return new CGifExecute(fileName, m_settings);
}
