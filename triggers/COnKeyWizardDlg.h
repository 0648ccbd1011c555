// The key trigger's page in the wizard container: what the start combination
// captures, and Capture, Hide and Cancel buttons for the session.
#pragma once

#include "app/CWizardDlg.h"
#include "framework/Framework.h"

class COnKeyWizardDlg : public CDialog, public CWizardDlg
{
public:
    COnKeyWizardDlg(CWnd* parent, const CString& text);
    ~COnKeyWizardDlg() override = default;

    // Ends the session; the page goes with the container.
    void OnCancel() override;
    // Takes a capture now, as the start combination would.
    void OnCaptureClicked();
    // Hides the container at once; the combinations keep working.
    void OnHideClicked();

    CString m_text;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // FALSE: no default focus. Focusing a button would activate the container and
    // take the keyboard from the program the user works in.
    BOOL OnInitDialog() override;

    DECLARE_MESSAGE_MAP()
};

// WM_CAPTURE_NOW and WM_STOP_SESSION, both with wParam 0 and lParam 0.
void PostCaptureNow(HWND wnd);
void PostStopSession(HWND wnd);
