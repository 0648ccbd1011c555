// Executor of the key trigger: shows its wizard page and arms the start and stop
// combinations in the hook for the length of the session; a session set to stop
// after the first capture ends with the first delivered image.
#pragma once

#include "app/CHowExecute.h"
#include "framework/CString.h"

class COnKeyExecute : public CHowExecute
{
public:
    COnKeyExecute(const CString& keyText, UINT keyCode, DWORD shift, DWORD ctrl, DWORD alt,
                  BOOL stopAfterFirst, int captureLimit,
                  UINT stopKeyCode, DWORD stopShift, DWORD stopCtrl, DWORD stopAlt,
                  HWND targetWnd, CRegSettings* settings);

    // Puts the page back up and, when stopping after the first capture, posts
    // WM_STOP_SESSION. Returns 1.
    int OnCaptured(CWizardContainerDlg* container, CWhatExecute* what) override;
    // Puts the page up and arms both combinations; the first capture comes from
    // the user. Returns 1.
    int Start(CWizardContainerDlg* container, CWhatExecute* what) override;
    // Disarms the combinations. Returns 1.
    int End() override;
    ~COnKeyExecute() override = default;

    CString m_keyText;
    UINT m_keyCode;
    DWORD m_alt;
    DWORD m_shift;
    DWORD m_ctrl;
    BOOL m_stopAfterFirst;
    int m_captureCount = 0;
    int m_captureLimit;
    UINT m_stopKeyCode;
    DWORD m_stopAlt;
    DWORD m_stopShift;
    DWORD m_stopCtrl;

private:
    // A fresh wizard page saying what the start combination captures.
    void PutPageUp(CWizardContainerDlg* container, CWhatExecute* what);
};
