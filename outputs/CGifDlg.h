#pragma once
// Output page: save each capture as a .gif file.
#include "outputs/CFileOutputDlg.h"

class CGifDlg : public CFileOutputDlg
{
public:
    CGifDlg(CWnd* parent, CRegSettings* settings);

protected:
    CToExecute* MakeExecute(const CString& fileName) override;
};
