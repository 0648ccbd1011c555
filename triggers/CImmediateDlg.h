// Trigger page "Capture immediately after clicking on the "Capture" button":
// no options; its executor takes exactly one image per session.
#pragma once

#include "app/CHowSelectDlg.h"
#include "framework/Framework.h"

class CImmediateDlg : public CDialog, public CHowSelectDlg
{
public:
    CImmediateDlg(CWnd* parent, CRegSettings* settings);

    // Stores "lastHowSelection" and returns a new CImmediateExecute aimed at the
    // main dialog; never refuses.
    CHowExecute* CreateExecute() override;
    void OnSelected() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    DECLARE_MESSAGE_MAP()
};
