// Copies the whole primary screen on every capture-now.
#pragma once

#include "app/CWhatExecute.h"

class CFullscreenExecute : public CWhatExecute
{
public:
    CFullscreenExecute(BOOL captureMouse, CRegSettings* settings);

    // Hides the container (it stays hidden), runs the waiting messages, then copies
    // the screen.
    CBitmap* Capture(CBitmap* target, CWizardContainerDlg* container) override;
    ~CFullscreenExecute() override = default;
    CString Describe() override;
};
