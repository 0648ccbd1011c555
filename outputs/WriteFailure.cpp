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

// Runs write; false with the system's code for its failure in error.
bool Write(const std::function<bool()>& write, DWORD& error)
{
    SetLastError(ERROR_SUCCESS);
    if (write()) return true;
    error = GetLastError();
    // Creating the file over an old one leaves this behind; it is never why a write failed.
    if (error == ERROR_ALREADY_EXISTS) error = ERROR_SUCCESS;
    return false;
}

} // namespace

bool WriteOrReport(LPCSTR fileName, const std::function<bool()>& write)
{
    DWORD error = ERROR_SUCCESS;
    if (Write(write, error)) return true;
    const CString text = CString("The image could not be written to the file \"") + fileName + "\".\n\n" +
                         FailureReason(error, fileName);
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    return false;
}

bool WriteOrOfferRetry(CString& fileName, const std::function<bool(LPCSTR)>& write,
                       const std::function<bool(CString&)>& chooseName)
{
    for (;;) {
        DWORD error = ERROR_SUCCESS;
        if (Write([&] { return write(fileName); }, error)) return true;
        const CString text = CString("The animation could not be written to the file \"") + fileName + "\".\n\n" +
                             FailureReason(error, fileName) +
                             "\n\nYes writes it to this file again; No saves it under another name; "
                             "Cancel gives the recording up.";
        for (;;) {
            const int answer = AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONSTOP | MB_DEFBUTTON1);
            if (answer == IDYES) break;
            if (answer != IDNO) return false;
            // No name chosen: the same box again.
            if (chooseName(fileName)) break;
        }
    }
}

void ReportFramesLeftOut(int count)
{
    // Told when memory is short: the text is made on the stack.
    char text[128];
    if (count == 1)
        lstrcpyA(text, "1 image was left out of the animation for lack of memory.");
    else
        wsprintfA(text, "%d images were left out of the animation for lack of memory.", count);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void ReportMoveDeferred(LPCSTR fileName, LPCSTR numberedName, DWORD error)
{
    const CString text = CString("The file \"") + fileName + "\" could not be renamed to \"" + numberedName +
                         "\" yet; this is tried again at each capture and when the session ends.\n\n" +
                         FailureReason(error, fileName);
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

void ReportMoveFailure(LPCSTR fileName, LPCSTR numberedName, DWORD error)
{
    // The next session's first image would replace it.
    const CString text = CString("The file \"") + fileName + "\" could not be renamed to \"" + numberedName +
                         "\"; it keeps its name, and a later session that saves under this name will replace "
                         "it.\n\n" + FailureReason(error, fileName);
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

void ReportFileNotTheSessions(LPCSTR fileName)
{
    const CString text = CString("The file \"") + fileName +
                         "\" is no longer the one this session wrote: another program has put its own file there. "
                         "It keeps its name, and a later session that saves under this name will replace it.";
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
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
