// Page base of the outputs.
#pragma once

#include "app/CSelectDlg.h"

class CToExecute;

class CToSelectDlg : public CSelectDlg
{
public:
    CToSelectDlg(UINT nameId, CRegSettings* settings) : CSelectDlg(nameId, settings) {}

    // Stores the page's settings and "lastToSelection" and returns a new
    // executor owned by the caller; none (writing nothing) when incomplete.
    virtual CToExecute* CreateExecute() = 0;
};
