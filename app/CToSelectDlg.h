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
    // TRUE when the page's last exchange refused what was entered and told the
    // user why: CreateExecute then returns none, and nothing more needs saying.
    virtual BOOL EntryRefused() const { return FALSE; }

    // Whether the session to come may take several images, which the file outputs
    // write under numbered names; set before the page's exchange at Capture.
    BOOL m_severalImages = FALSE;
};
