// Page base of the triggers.
#pragma once

#include "app/CSelectDlg.h"

class CHowExecute;

class CHowSelectDlg : public CSelectDlg
{
public:
    CHowSelectDlg(UINT nameId, CRegSettings* settings) : CSelectDlg(nameId, settings) {}

    // Stores the page's settings and "lastHowSelection" and returns a new
    // executor owned by the caller, made with the page's parent window (the
    // main dialog); none (writing nothing) when incomplete.
    virtual CHowExecute* CreateExecute() = 0;
    // Whether a session of this trigger, as the page stands, may take several images.
    virtual BOOL TakesSeveralImages() const { return FALSE; }
};
