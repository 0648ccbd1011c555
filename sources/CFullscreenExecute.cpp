/*
 * Copies the screen from (0, 0) to the display's full pixel size, hiding the container first so
 * that it is not in the image.
 */
#include "sources/CFullscreenExecute.h"

#include "app/CWizardContainerDlg.h"
#include "app/ScreenBitmap.h"
#include "sources/DisplayDC.h"
#include "sources/MessageQueue.h"

CFullscreenExecute::CFullscreenExecute(BOOL captureMouse, CRegSettings* settings)
    : CWhatExecute(captureMouse, settings)
{
}

CBitmap* CFullscreenExecute::Capture(CBitmap* target, CWizardContainerDlg* container)
{
    container->HideAndWait();
    DisplayDC display;
    // The size is read anew at each capture, so a resolution changed in between is followed.
    const int width = display.GetDeviceCaps(HORZRES);
    const int height = display.GetDeviceCaps(VERTRES);
    // Lets the windows uncovered by the container repaint before the copy.
    DrainMessageQueue();
    return CaptureScreenRect(CRect(0, 0, width, height), target, m_captureMouse);
}

CString CFullscreenExecute::Describe()
{
    return CString("will capture the whole screen.");
}
