// Copies the foreground window, whole or only its client area, on every capture-now.
#pragma once

#include "app/CWhatExecute.h"

class CActiveWindowExecute : public CWhatExecute
{
public:
    CActiveWindowExecute(BOOL clientCapture, BOOL captureMouse, CRegSettings* settings);

    // Hides a visible container for the copy and shows it again afterwards. None
    // without a foreground window, when the container is in front, or for an empty
    // rectangle.
    CBitmap* Capture(CBitmap* target, CWizardContainerDlg* container) override;
    ~CActiveWindowExecute() override = default;
    CString Describe() override;

    BOOL m_clientCapture;
};
