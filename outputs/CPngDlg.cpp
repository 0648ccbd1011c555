/*
 * Gives the shared file page its PNG extension and filter, and turns an accepted name into an
 * executor.
 */
#include "outputs/CPngDlg.h"

#include "outputs/CPngExecute.h"
#include "resources/resource.h"

CPngDlg::CPngDlg(CWnd* parent, CRegSettings* settings)
    : CFileOutputDlg(IDD_PNG, IDS_NAME_PNG, "png", "PNG (*.png)|*.png||", parent, settings)
{
}

CToExecute* CPngDlg::MakeExecute(const CString& fileName)
{
    return new CPngExecute(fileName, m_settings);
}
