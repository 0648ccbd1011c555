#include "sources/CAreaExecute.h"

#include "app/CWizardContainerDlg.h"
#include "app/ScreenBitmap.h"
#include "hook/HookMessages.h"
#include "resources/resource.h"
#include "sources/AreaGeometry.h"
#include "sources/CAreaDlg.h"
#include "sources/CAreaWizardDlg.h"
#include "sources/DisplayDC.h"
#include "sources/MouseHook.h"
#include "sources/SelectionFeedback.h"

#include <climits>

namespace {

// The size without its sign; the most negative one gives the largest.
int Magnitude(int size)
{
    return size >= 0 ? size : size == INT_MIN ? INT_MAX : -size;
}

} // namespace

CAreaExecute::CAreaExecute(BOOL captureMouse, int fixedDimensions, int fixedPosition, int height, int width,
                           int xPosition, int yPosition, CAreaDlg* page, CRegSettings* settings)
    : CWhatExecute(captureMouse, settings),
      m_page(page),
      m_fixedDimensions(fixedDimensions),
      m_height(height),
      m_fixedPosition(fixedPosition),
      m_width(width),
      m_xPosition(xPosition),
      m_yPosition(yPosition),
      m_selection(AreaFromCorner(xPosition, yPosition, width, height))
{
}

CBitmap* CAreaExecute::Capture(CBitmap* target, CWizardContainerDlg* container)
{
    m_container = container;
    const BOOL bothFixed = m_fixedDimensions && m_fixedPosition;
    if (m_idle && !bothFixed) {
        m_idle = FALSE;
        m_released = FALSE;
        CAreaWizardDlg* page = new CAreaWizardDlg(nullptr);
        page->Create(IDD_AREA_WIZARD, container);
        container->SetPage(page);
        HookAttachWnd(m_page ? ::GetParent(m_page->GetSafeHwnd()) : nullptr);
        return nullptr;
    }

    // A capture-now from elsewhere (a start combination) can arrive while the
    // button is held: the band must be neither copied nor left behind.
    if (m_bandDrawn || m_bandShown) {
        DisplayDC screen;
        EraseBand(&screen);
        m_bandShown = FALSE;
        m_start.x = -1;
    }
    End();
    m_idle = TRUE;
    m_released = FALSE;
    WriteBackToPage();

    if (!bothFixed)
        return CaptureScreenRect(m_selection, target, m_captureMouse);
    const BOOL containerWasVisible = container->IsWindowVisible();
    if (containerWasVisible)
        container->HideAndWait();
    CBitmap* image = CaptureScreenRect(m_selection, target, m_captureMouse);
    if (containerWasVisible)
        container->ShowOnTop();
    return image;
}

CString CAreaExecute::Describe()
{
    return CString("will capture a selected area.");
}

void CAreaExecute::End()
{
    if (m_bandDrawn) {
        DisplayDC screen;
        EraseBand(&screen);
    }
    if (!m_idle)
        HookDetachWnd();
}

void CAreaExecute::OnHookButtonDown(POINT* pt)
{
    // Notices queued before the hook was disarmed, and presses after the release
    // that wait for their capture, start nothing.
    if (m_idle || m_released)
        return;
    if (m_fixedPosition)
        *pt = CPoint(WithinReach(m_xPosition), WithinReach(m_yPosition));
    if (m_start.x == -1) {
        m_start = *pt;
        m_selection = CRect(pt->x, pt->y, pt->x, pt->y);
    }
    if (m_fixedDimensions) {
        m_selection.right = WithinReach(static_cast<long long>(m_selection.left) + m_width);
        m_selection.bottom = WithinReach(static_cast<long long>(m_selection.top) + m_height);
    }
    m_selection.NormalizeRect();
    if (!m_bandShown) {
        DisplayDC screen;
        DrawBand(&screen, &m_selection);
    }
    m_bandShown = TRUE;
    OnHookMove(pt);
}

void CAreaExecute::OnHookMove(POINT* pt)
{
    if (m_idle)
        return;
    if (!m_bandShown) {
        if (m_container)
            m_container->AvoidPoint(pt);
        return;
    }
    if (m_busy)
        return;
    m_busy = TRUE;
    {
        DisplayDC screen;
        EraseBand(&screen);
    }
    if (m_fixedDimensions) {
        m_selection.left = pt->x;
        m_selection.top = pt->y;
        *pt = CPoint(WithinReach(static_cast<long long>(pt->x) + m_width),
                     WithinReach(static_cast<long long>(pt->y) + m_height));
    } else {
        m_selection.left = m_start.x;
        m_selection.top = m_start.y;
    }
    m_selection.right = pt->x;
    m_selection.bottom = pt->y;
    m_selection.NormalizeRect();

    // The container moves only while no band is on the screen. Its move runs the
    // waiting messages: a release, a capture or the end of the selection handled
    // there leaves the band off the screen for good.
    CRect avoid = m_selection;
    if (m_container)
        m_container->AvoidRect(&avoid);
    if (m_bandShown && !m_bandDrawn && !m_idle) {
        DisplayDC screen;
        DrawBand(&screen, &m_selection);
    }
    m_busy = FALSE;
}

void CAreaExecute::OnHookButtonUp(POINT*)
{
    if (m_idle || !m_bandShown)
        return;
    {
        DisplayDC screen;
        EraseBand(&screen);
    }
    m_bandShown = FALSE;
    m_start.x = -1;
    m_released = TRUE;
    PostCaptureNow();
}

void CAreaExecute::DrawBand(CDC* screen, const RECT* selection)
{
    m_drawnSelection = *selection;
    m_drawnExcluded = m_container && !m_container->m_hidden;
    if (m_drawnExcluded)
        m_container->GetWindowRect(&m_drawnExclusion);
    DrawBandOnScreen(screen->GetSafeHdc(), m_drawnSelection, m_drawnExcluded ? &m_drawnExclusion : nullptr);
    m_bandDrawn = TRUE;
}

void CAreaExecute::EraseBand(CDC* screen)
{
    if (!m_bandDrawn)
        return;
    DrawBandOnScreen(screen->GetSafeHdc(), m_drawnSelection, m_drawnExcluded ? &m_drawnExclusion : nullptr);
    m_bandDrawn = FALSE;
}

void CAreaExecute::WriteBackToPage()
{
    if (!m_page)
        return;
    // Fixed values go back as they were fixed: the selection holds them only within
    // reach. A fixed size dragged out is turned round where the drag turned it.
    const BOOL bothFixed = m_fixedDimensions && m_fixedPosition;
    m_page->m_xPosition = bothFixed ? m_xPosition : m_selection.left;
    m_page->m_yPosition = bothFixed ? m_yPosition : m_selection.top;
    m_page->m_height = !m_fixedDimensions ? m_selection.bottom - m_selection.top
                       : bothFixed        ? m_height
                                          : Magnitude(m_height);
    m_page->m_width = !m_fixedDimensions ? m_selection.right - m_selection.left
                      : bothFixed        ? m_width
                                         : Magnitude(m_width);
    if (m_page->GetSafeHwnd())
        m_page->UpdateData(FALSE);
}

void CAreaExecute::PostCaptureNow()
{
    if (m_page && m_page->GetSafeHwnd())
        ::PostMessage(::GetParent(m_page->GetSafeHwnd()), WM_CAPTURE_NOW, 0, 0);
}
