/*
 * Looks up the foreground window at the moment of capture, works out its rectangle in screen
 * pixels and copies that part of the screen. A visible container is hidden before the lookup, so
 * that it does not cover the window. It is shown again only once the copy is made.
 */
#include "sources/CActiveWindowExecute.h"

#include "app/CWizardContainerDlg.h"
#include "app/ScreenBitmap.h"
#include "sources/CFullscreenExecute.h"
#include "sources/MessageQueue.h"

CActiveWindowExecute::CActiveWindowExecute(BOOL clientCapture, BOOL captureMouse, CRegSettings* settings)
    : CWhatExecute(captureMouse, settings), m_clientCapture(clientCapture)
{
}

CBitmap* CActiveWindowExecute::Capture(CBitmap* target, CWizardContainerDlg* container)
{
    const BOOL containerWasVisible = container->IsWindowVisible();
    if (containerWasVisible)
        container->HideAndWait();

    HWND foreground = ::GetForegroundWindow();
    if (!foreground || foreground == container->GetSafeHwnd())
        return nullptr;
    // The desktop taken whole is the full screen, so the full-screen executor copies it, with the
    // same cursor choice.
    if (foreground == ::GetDesktopWindow() && !m_clientCapture) {
        CFullscreenExecute whole(m_captureMouse, m_settings);
        return whole.Capture(target, container);
    }

    // Raise the window and have its frame and contents painted before the copy.
    ::SetWindowPos(foreground, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
    ::UpdateWindow(foreground);
    DrainMessageQueue();

    CRect rect;
    if (m_clientCapture) {
        ::GetClientRect(foreground, &rect);
        // GetClientRect counts from the client area's own corner, while the copy needs screen
        // pixels: an 800x600 client area with its corner at (100, 130) becomes (100, 130)-(900,
        // 730).
        POINT topLeft = rect.TopLeft(), bottomRight = rect.BottomRight();
        ::ClientToScreen(foreground, &topLeft);
        ::ClientToScreen(foreground, &bottomRight);
        rect = CRect(topLeft, bottomRight);
    } else {
        ::GetWindowRect(foreground, &rect);
    }
    CBitmap* image = CaptureScreenRect(rect, target, m_captureMouse);

    if (containerWasVisible)
        container->ShowOnTop();
    return image;
}

CString CActiveWindowExecute::Describe()
{
    return CString("will capture the active window.");
}
