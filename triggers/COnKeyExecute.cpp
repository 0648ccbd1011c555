/*
 * Runs the life of a key-triggered session. Start hands the hook the target window along with both
 * combinations, so captures and stops come back to that window as posted messages rather than as
 * return values. OnCaptured rebuilds the page after a capture, and End undoes the arming done by
 * Start.
 */
#include "triggers/COnKeyExecute.h"

#include "app/CWhatExecute.h"
#include "app/CWizardContainerDlg.h"
#include "resources/resource.h"
#include "triggers/COnKeyWizardDlg.h"
#include "triggers/HookCalls.h"

COnKeyExecute::COnKeyExecute(const CString& keyText, UINT keyCode, DWORD shift, DWORD ctrl, DWORD alt,
                             BOOL stopAfterFirst, int captureLimit,
                             UINT stopKeyCode, DWORD stopShift, DWORD stopCtrl, DWORD stopAlt,
                             HWND targetWnd, CRegSettings* settings)
    : CHowExecute(targetWnd, settings),
      m_keyText(keyText),
      m_keyCode(keyCode),
      m_alt(alt),
      m_shift(shift),
      m_ctrl(ctrl),
      m_stopAfterFirst(stopAfterFirst),
      m_captureLimit(captureLimit),
      m_stopKeyCode(stopKeyCode),
      m_stopAlt(stopAlt),
      m_stopShift(stopShift),
      m_stopCtrl(stopCtrl)
{
}

void COnKeyExecute::PutPageUp(CWizardContainerDlg* container, CWhatExecute* what)
{
    // With "CTRL+F5" as key text, the page text starts with "CTRL+F5" in quotes, then a space and
    // the description.
    const CString text = "\"" + m_keyText + "\" " + what->Describe();
    auto* page = new COnKeyWizardDlg(container, text);
    page->Create(IDD_ON_KEY_WIZARD, container);
    container->SetPage(page);
}

int COnKeyExecute::Start(CWizardContainerDlg* container, CWhatExecute* what)
{
    PutPageUp(container, what);
    ++m_captureCount;
    // The states go in as shift, ctrl, alt, while the members are declared alt, shift, ctrl. All
    // are DWORD, so the compiler would not notice a swap.
    HookAttachKeyCapture(m_targetWnd, m_keyCode, m_shift, m_ctrl, m_alt,
                         m_stopKeyCode, m_stopShift, m_stopCtrl, m_stopAlt);
    return 1;
}

int COnKeyExecute::OnCaptured(CWizardContainerDlg* container, CWhatExecute* what)
{
    PutPageUp(container, what);
    if (m_stopAfterFirst && m_captureCount >= m_captureLimit)
        PostStopSession(m_targetWnd);
    return 1;
}

int COnKeyExecute::End()
{
    HookDetachKeyCapture();
    return 1;
}
