// Capture-source page "Capture a button or a menu or a window pane or ...": its
// one check box is never shown; the value behind it is only stored and read back.
#pragma once

#include "app/CWhatSelectDlg.h"
#include "framework/Framework.h"

class CControlDlg : public CDialog, public CWhatSelectDlg
{
public:
    // Reads "scroll" when this page was the last capture source used.
    CControlDlg(CWnd* parent, CRegSettings* settings);

    // Stores "scroll" and "lastWhatSelection"; returns a new CControlExecute,
    // never none.
    CWhatExecute* CreateExecute(BOOL captureMouse) override;
    void OnSelected() override;

    int m_scroll = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    DECLARE_MESSAGE_MAP()
};
