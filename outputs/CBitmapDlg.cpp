/*
 * Gives the base file output page its bitmap dialog, name and filter, and creates the executor for
 * a file name.
 */
#include "outputs/CBitmapDlg.h"

#include "outputs/CBitmapExecute.h"
#include "resources/resource.h"

CBitmapDlg::CBitmapDlg(CWnd* parent, CRegSettings* settings)
    : CFileOutputDlg(IDD_BITMAP, IDS_NAME_BITMAP, "bmp", "Bitmap (*.bmp)|*.bmp||", parent, settings)
{
}

CToExecute* CBitmapDlg::MakeExecute(const CString& fileName)
{
    return new CBitmapExecute(fileName, m_settings);
}
