#include "sources/CControlExecute.h"

#include "app/CWizardContainerDlg.h"
#include "app/ScreenBitmap.h"
#include "hook/HookMessages.h"
#include "resources/resource.h"
#include "sources/CControlWizardDlg.h"
#include "sources/DisplayDC.h"
#include "sources/MouseHook.h"
#include "sources/SelectionFeedback.h"

CControlExecute::CControlExecute(CDialog* page, BOOL captureMouse, CRegSettings* settings)
    : CWhatExecute(captureMouse, settings), m_page(page)
{
}

CBitmap* CControlExecute::Capture(CBitmap* target, CWizardContainerDlg* container)
{
    m_container = container;
    if (!m_idle) {
        // A capture-now from elsewhere can come before the press: the frame must be
        // neither copied nor left behind.
        if (m_frameDrawn) {
            DisplayDC screen;
            EraseFrame(&screen);
        }
        End();
        m_idle = TRUE;
        m_picked = FALSE;
        return CaptureScreenRect(m_highlightRect, target, FALSE);
    }

    m_idle = FALSE;
    m_picked = FALSE;
    m_highlightWnd = nullptr;
    m_highlightRect.SetRectEmpty();
    CControlWizardDlg* page = new CControlWizardDlg(nullptr);
    page->Create(IDD_CONTROL_WIZARD, container);
    container->SetPage(page);
    // The pick starts from the window under the pointer, as a move there would: a
    // click without a move (the window picked last, say) then picks that window.
    // Inside a move's drain that move goes on and frames the window itself.
    if (!m_busy)
        HighlightWindowUnderPointer();
    // Armed last: the container's move above runs the waiting messages, and a press
    // handled there would ask for its capture while this step is still under way.
    HookAttachWnd(m_page ? ::GetParent(m_page->GetSafeHwnd()) : nullptr);
    return nullptr;
}

CString CControlExecute::Describe()
{
    return CString("will capture a selected control.");
}

void CControlExecute::End()
{
    if (m_frameDrawn) {
        DisplayDC screen;
        EraseFrame(&screen);
    }
    if (!m_idle)
        HookDetachWnd();
}

void CControlExecute::OnHookMove(POINT*)
{
    // Notices queued before the hook was disarmed, or after the press, move nothing.
    if (m_idle || m_picked || m_busy)
        return;
    HighlightWindowUnderPointer();
}

void CControlExecute::HighlightWindowUnderPointer()
{
    m_busy = TRUE;
    POINT cursor;
    ::GetCursorPos(&cursor);
    HWND under = ::WindowFromPoint(cursor);
    if (under == m_highlightWnd) {
        m_busy = FALSE;
        return;
    }
    {
        DisplayDC screen;
        EraseFrame(&screen);
    }
    m_highlightWnd = under;
    if (!under || !::GetWindowRect(under, &m_highlightRect))
        m_highlightRect.SetRectEmpty();
    // The container moves only while no frame is on the screen; a press or a
    // capture handled during its move leaves the frame off.
    CRect avoid = m_highlightRect;
    if (m_container)
        m_container->AvoidRect(&avoid);
    if (!m_idle && !m_picked && !m_frameDrawn) {
        DisplayDC screen;
        DrawFrame(&screen, &m_highlightRect);
    }
    m_busy = FALSE;
}

void CControlExecute::OnHookButtonDown(POINT*)
{
    if (m_idle || m_picked)
        return;
    {
        DisplayDC screen;
        EraseFrame(&screen);
    }
    m_picked = TRUE;
    if (m_page && m_page->GetSafeHwnd())
        ::PostMessage(::GetParent(m_page->GetSafeHwnd()), WM_CAPTURE_NOW, 0, 0);
}

void CControlExecute::OnHookButtonUp(POINT*)
{
}

void CControlExecute::DrawFrame(CDC* screen, const RECT* rect)
{
    m_drawnRect = *rect;
    m_drawnExcluded = m_container && !m_container->m_hidden;
    if (m_drawnExcluded)
        m_container->GetWindowRect(&m_drawnExclusion);
    DrawFrameOnScreen(screen->GetSafeHdc(), m_drawnRect, m_drawnExcluded ? &m_drawnExclusion : nullptr);
    m_frameDrawn = !m_drawnRect.IsRectEmpty();
}

void CControlExecute::EraseFrame(CDC* screen)
{
    if (!m_frameDrawn)
        return;
    DrawFrameOnScreen(screen->GetSafeHdc(), m_drawnRect, m_drawnExcluded ? &m_drawnExclusion : nullptr);
    m_frameDrawn = FALSE;
}
