// Page base of the capture sources.
#pragma once

#include "app/CSelectDlg.h"

class CWhatExecute;

class CWhatSelectDlg : public CSelectDlg
{
public:
    CWhatSelectDlg(UINT nameId, CRegSettings* settings) : CSelectDlg(nameId, settings) {}

    // Stores the page's settings and "lastWhatSelection" and returns a new
    // executor owned by the caller; none (writing nothing) when incomplete.
    virtual CWhatExecute* CreateExecute(BOOL captureMouse) = 0;
};
