#pragma once
// Output page: put each capture on the clipboard. It has no parameters.
#include "app/CToSelectDlg.h"
#include "framework/Framework.h"

class CClipboardDlg : public CDialog, public CToSelectDlg
{
public:
    CClipboardDlg(CWnd* parent, CRegSettings* settings);

    void OnSelected() override {}
    // Always an executor; stores "lastToSelection".
    CToExecute* CreateExecute() override;

protected:
    void DoDataExchange(CDataExchange*) override {}

    DECLARE_MESSAGE_MAP()
};
