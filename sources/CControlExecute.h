// The control source's executor for one capture session. The first capture-now of
// a pick shows the wizard page and arms the mouse hook; the window under the
// pointer is framed then and as the pointer moves; a button press removes the
// frame and asks for a capture-now, which copies the framed window's rectangle
// without the cursor.
//
// The frame is drawn with exclusive-or operations and removed by drawing it again
// with the same arguments, so the executor remembers what it drew and whether it
// is on the screen.
#pragma once

#include "app/CWhatExecute.h"
#include "framework/Framework.h"

class CWizardContainerDlg;

class CControlExecute : public CWhatExecute
{
public:
    CControlExecute(CDialog* page, BOOL captureMouse, CRegSettings* settings);

    // Starts a pick (none), or ends it and copies the picked window's rectangle.
    CBitmap* Capture(CBitmap* target, CWizardContainerDlg* container) override;
    ~CControlExecute() override = default;
    CString Describe() override;
    // Disarms the mouse hook while a pick is under way and removes a frame still
    // on the screen.
    void End() override;
    BOOL SelectionUnderWay() const override { return !m_idle; }

    // The hook's notices; the point is not used (the pointer is read instead).
    void OnHookButtonDown(POINT* pt);
    void OnHookButtonUp(POINT* pt);
    void OnHookMove(POINT* pt);

    // Inverts a frame two pixels thick just outside rect, clipped as the container
    // stands now, and remembers what it drew.
    void DrawFrame(CDC* screen, const RECT* rect);

    CDialog* m_page;
    // 1: no pick is under way.
    BOOL m_idle = TRUE;
    CRect m_highlightRect;
    HWND m_highlightWnd = nullptr;
    BOOL m_busy = FALSE;
    CWizardContainerDlg* m_container = nullptr;

private:
    // Frames the window under the pointer unless it is the one framed already,
    // keeping the container clear of it.
    void HighlightWindowUnderPointer();
    // Removes the frame drawn last, if it is on the screen.
    void EraseFrame(CDC* screen);

    BOOL m_frameDrawn = FALSE;
    CRect m_drawnRect;
    CRect m_drawnExclusion;
    BOOL m_drawnExcluded = FALSE;
    // A press asked for the capture; further notices wait for it.
    BOOL m_picked = FALSE;
};
