// Capture-source page "Capture the whole screen": no options.
#pragma once

#include "app/CWhatSelectDlg.h"
#include "framework/Framework.h"

class CFullscreenDlg : public CDialog, public CWhatSelectDlg
{
public:
    CFullscreenDlg(CWnd* parent, CRegSettings* settings);

    // Stores "lastWhatSelection" and returns a new CFullscreenExecute; never refuses.
    CWhatExecute* CreateExecute(BOOL captureMouse) override;
    void OnSelected() override;

    DECLARE_MESSAGE_MAP()
};
