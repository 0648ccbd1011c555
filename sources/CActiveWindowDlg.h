// Capture-source page "Capture the active window": the whole window or only its
// client area.
#pragma once

#include "app/CWhatSelectDlg.h"
#include "framework/Framework.h"

class CActiveWindowDlg : public CDialog, public CWhatSelectDlg
{
public:
    // Reads "clientCapture" when this page was the last capture source used.
    CActiveWindowDlg(CWnd* parent, CRegSettings* settings);

    // Stores "clientCapture" and "lastWhatSelection"; returns a new
    // CActiveWindowExecute, never none.
    CWhatExecute* CreateExecute(BOOL captureMouse) override;
    void OnSelected() override;

    // 1: only the client area; 0: the whole window rectangle.
    int m_clientCapture = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    DECLARE_MESSAGE_MAP()
};
