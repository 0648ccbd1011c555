#pragma once
// Output page: save each capture as a .bmp file.
#include "outputs/CFileOutputDlg.h"

class CBitmapDlg : public CFileOutputDlg
{
public:
    CBitmapDlg(CWnd* parent, CRegSettings* settings);

protected:
    CToExecute* MakeExecute(const CString& fileName) override;
};
