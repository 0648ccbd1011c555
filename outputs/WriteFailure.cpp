#include "outputs/WriteFailure.h"

#include "framework/CFileException.h"
#include "framework/CString.h"
#include "framework/CWinApp.h"

namespace {

// The system's text for error, or a general text when no reason is known.
CString FailureReason(DWORD error, LPCSTR fileName = nullptr)
{
    // The file exception's own text, so the reason reads as the move's failure does.
    const CFileException reason(error ? CFileException::OsErrorToException(static_cast<LONG>(error))
                                      : CFileException::genericException,
                                error ? static_cast<LONG>(error) : -1, error ? fileName : nullptr);
    char text[512];
    reason.GetErrorMessage(text, sizeof text);
    return text;
}

} // namespace

bool WriteOrReport(LPCSTR fileName, const std::function<bool()>& write)
{
    SetLastError(ERROR_SUCCESS);
    if (write()) return true;
    DWORD error = GetLastError();
    // Creating the file over an old one leaves this behind; it is never why a write failed.
    if (error == ERROR_ALREADY_EXISTS) error = ERROR_SUCCESS;
    const CString text = CString("The image could not be written to the file \"") + fileName + "\".\n\n" +
                         FailureReason(error, fileName);
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    return false;
}

void ReportMoveFailure(LPCSTR fileName, LPCSTR numberedName, DWORD error)
{
    const CString text = CString("The file \"") + fileName + "\" could not be renamed to \"" + numberedName +
                         "\"; it keeps its name.\n\n" + FailureReason(error, fileName);
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

void ReportClipboardWriteFailure(DWORD error)
{
    const CString text =
        CString("The image could not be written to the clipboard; it still holds what it held before.\n\n") +
        FailureReason(error);
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

void ReportClipboardPlaceFailure(DWORD error)
{
    const CString text =
        CString("The image could not be placed on the clipboard; the clipboard is empty now.\n\n") +
        FailureReason(error);
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}
