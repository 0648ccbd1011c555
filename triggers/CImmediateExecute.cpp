#include "triggers/CImmediateExecute.h"

#include "app/CWizardContainerDlg.h"
#include "hook/HookMessages.h"

CImmediateExecute::CImmediateExecute(HWND targetWnd, CRegSettings* settings)
    : CHowExecute(targetWnd, settings)
{
}

int CImmediateExecute::OnCaptured(CWizardContainerDlg*, CWhatExecute*)
{
    ::PostMessage(m_targetWnd, WM_STOP_SESSION, 0, 0);
    return 1;
}

int CImmediateExecute::Start(CWizardContainerDlg* container, CWhatExecute*)
{
    // The container was just shown; the request is posted only once it is gone.
    container->HideAndWait();
    ::PostMessage(m_targetWnd, WM_CAPTURE_NOW, 0, 0);
    return 1;
}
