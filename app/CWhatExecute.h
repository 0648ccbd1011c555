// Base of the capture-source executors.
#pragma once

#include "framework/CString.h"

class CBitmap;
class CRegSettings;
class CWizardContainerDlg;

class CWhatExecute
{
public:
    CWhatExecute(BOOL captureMouse, CRegSettings* settings) : m_settings(settings), m_captureMouse(captureMouse) {}
    CWhatExecute(const CWhatExecute&) = delete;
    CWhatExecute& operator=(const CWhatExecute&) = delete;

    // Fills target and returns it, or returns none while a selection is under
    // way or when there is nothing to capture. The image belongs to the caller.
    virtual CBitmap* Capture(CBitmap* target, CWizardContainerDlg* container) = 0;
    virtual ~CWhatExecute() = default;
    // The end of the key trigger's sentence, such as "will capture the whole screen."
    virtual CString Describe() = 0;
    // Releases what the source armed; called once at the end of the session.
    virtual void End() {}
    // A selection with the mouse has begun and its capture is still to come.
    virtual BOOL SelectionUnderWay() const { return FALSE; }

    CRegSettings* m_settings;
    BOOL m_captureMouse;
};
