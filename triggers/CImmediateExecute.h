// Executor of the immediate trigger: asks for one capture as soon as the session
// starts and ends the session after the first delivered image.
#pragma once

#include "app/CHowExecute.h"

class CImmediateExecute : public CHowExecute
{
public:
    CImmediateExecute(HWND targetWnd, CRegSettings* settings);

    // Posts WM_STOP_SESSION to the main dialog.
    int OnCaptured(CWizardContainerDlg* container, CWhatExecute* what) override;
    // Hides the container (so it is not in the image), then posts WM_CAPTURE_NOW.
    int Start(CWizardContainerDlg* container, CWhatExecute* what) override;
    ~CImmediateExecute() override = default;
};
