/*
 * Fits the shared file page to JPG; the base class checks and stores the name before MakeExecute
 * runs.
 */
#include "outputs/CJpgDlg.h"

#include "outputs/CJpgExecute.h"
#include "resources/resource.h"

CJpgDlg::CJpgDlg(CWnd* parent, CRegSettings* settings)
    : CFileOutputDlg(IDD_JPG, IDS_NAME_JPG, "jpg", "JPG (*.jpg)|*.jpg||", parent, settings)
{
}

CToExecute* CJpgDlg::MakeExecute(const CString& fileName)
{
    return new CJpgExecute(fileName, m_settings);
}
