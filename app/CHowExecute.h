// Base of the trigger executors.
#pragma once

#include <windows.h>

class CRegSettings;
class CWhatExecute;
class CWizardContainerDlg;

class CHowExecute
{
public:
    CHowExecute(HWND targetWnd, CRegSettings* settings) : m_settings(settings), m_targetWnd(targetWnd) {}
    CHowExecute(const CHowExecute&) = delete;
    CHowExecute& operator=(const CHowExecute&) = delete;

    // After each capture step that produced an image.
    virtual int OnCaptured(CWizardContainerDlg* container, CWhatExecute* what) = 0;
    // Once, after the container has been created and shown.
    virtual int Start(CWizardContainerDlg* container, CWhatExecute* what) = 0;
    // Releases what the trigger armed; once, at the end of the session.
    virtual int End() { return 1; }
    virtual ~CHowExecute() = default;

    CRegSettings* m_settings;
    // The main dialog, which receives WM_CAPTURE_NOW and WM_STOP_SESSION.
    HWND m_targetWnd;
};
