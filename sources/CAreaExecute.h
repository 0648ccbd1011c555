// The area source's executor for one capture session. The first capture-now shows
// the wizard page and arms the mouse hook (pending); a press anchors the band
// (dragging), moves stretch it, the release removes it and asks for a capture-now
// (released), and the next capture-now copies the selection (ready again). With
// both a fixed position and fixed dimensions every capture-now copies at once.
//
// The band is drawn onto the screen with exclusive-or operations and removed by
// drawing it again with the same arguments, so the executor remembers exactly what
// it drew. Handlers can run inside each other (the container's moves run the
// waiting messages), so every removal uses what was drawn, the band is drawn only
// when none is on the screen, and a capture never sees the band.
#pragma once

#include "app/CWhatExecute.h"
#include "framework/Framework.h"

class CAreaDlg;
class CWizardContainerDlg;

class CAreaExecute : public CWhatExecute
{
public:
    CAreaExecute(BOOL captureMouse, int fixedDimensions, int fixedPosition, int height, int width, int xPosition,
                 int yPosition, CAreaDlg* page, CRegSettings* settings);

    // Starts a selection (none), or copies the selection once it has ended or at
    // once when both position and size are fixed.
    CBitmap* Capture(CBitmap* target, CWizardContainerDlg* container) override;
    ~CAreaExecute() override = default;
    CString Describe() override;
    // Disarms the mouse hook while a selection is pending and removes a band
    // still on the screen.
    void End() override;
    BOOL SelectionUnderWay() const override { return !m_idle; }

    // The hook's notices, points in screen pixels. Press and move may change *pt.
    void OnHookButtonDown(POINT* pt);
    void OnHookMove(POINT* pt);
    void OnHookButtonUp(POINT* pt);

    CAreaDlg* m_page;
    int m_fixedDimensions;
    int m_height;
    int m_fixedPosition;
    int m_width;
    int m_xPosition;
    int m_yPosition;
    // No selection is pending.
    BOOL m_idle = TRUE;
    // A button is down: the band belongs on the screen.
    BOOL m_bandShown = FALSE;
    // The band's anchor; an x of -1 means none.
    CPoint m_start{-1, -1};
    // Right and bottom exclusive.
    CRect m_selection;
    // OnHookMove is running.
    BOOL m_busy = FALSE;
    CWizardContainerDlg* m_container = nullptr;

private:
    // Draws the band for selection, clipped as the container stands now, and
    // remembers what it drew.
    void DrawBand(CDC* screen, const RECT* selection);
    // Removes the band drawn last, if it is on the screen.
    void EraseBand(CDC* screen);
    // Hands the finished selection to the page's fields.
    void WriteBackToPage();
    void PostCaptureNow();

    // The band is on the screen, drawn for m_drawnSelection with m_drawnExclusion
    // left out (when m_drawnExcluded).
    BOOL m_bandDrawn = FALSE;
    CRect m_drawnSelection;
    CRect m_drawnExclusion;
    BOOL m_drawnExcluded = FALSE;
    // The button was released; presses wait for the capture that follows.
    BOOL m_released = FALSE;
};
