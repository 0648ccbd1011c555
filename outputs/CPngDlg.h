#pragma once
// Output page: save each capture as a .png file.
#include "outputs/CFileOutputDlg.h"

class CPngDlg : public CFileOutputDlg
{
public:
    CPngDlg(CWnd* parent, CRegSettings* settings);

protected:
    CToExecute* MakeExecute(const CString& fileName) override;
};
