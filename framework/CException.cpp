/*
 * Supplies the default message handling for exceptions and the two stop boxes used when a handler
 * fails. ReportError asks the virtual GetErrorMessage for text first, so a derived class changes
 * what is shown by overriding that one method.
 */
#include "framework/CException.h"
#include "framework/CWinApp.h"

BOOL CException::GetErrorMessage(LPSTR text, UINT maxLength, PUINT helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (text && maxLength > 0)
        *text = '\0';
    return FALSE;
}

int CException::ReportError(UINT type, UINT messageId) const
{
    char text[512];
    if (!GetErrorMessage(text, sizeof text))
    {
        CString fallback;
        // An id of 0 means that the caller has no text of its own; a string that fails to load
        // ends in the same general sentence.
        if (messageId == 0 || !fallback.LoadString(messageId))
            fallback = "An unexpected error occurred.";
        lstrcpynA(text, fallback, sizeof text);
    }
    return AfxMessageBox(text, type);
}

void AfxReportException(CException* e)
{
    e->ReportError(MB_OK | MB_ICONSTOP);
    // The exception frees itself here, so the caller must not touch e afterwards.
    e->Delete();
}

void AfxReportOutOfMemory()
{
    AfxMessageBox("Not enough memory to complete this operation.", MB_OK | MB_ICONSTOP);
}
