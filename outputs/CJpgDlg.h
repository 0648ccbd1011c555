#pragma once
// Output page: save each capture as a .jpg file.
#include "outputs/CFileOutputDlg.h"

class CJpgDlg : public CFileOutputDlg
{
public:
    CJpgDlg(CWnd* parent, CRegSettings* settings);

protected:
    CToExecute* MakeExecute(const CString& fileName) override;
};
