/*
 * Turns a system error code into a cause and into text for the user. ThrowOsError is the usual way
 * in: it derives the cause with OsErrorToException and keeps the raw code beside it.
 * GetErrorMessage prefers the system's wording for that code and falls back on a fixed sentence
 * for the cause, so an exception made without a system code still has something to say.
 */
#include "framework/CFileException.h"

#include <cstring>

CFileException::CFileException(int cause, LONG osError, LPCSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

BOOL CFileException::GetErrorMessage(LPSTR text, UINT maxLength, PUINT helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    // With no room for text the result is FALSE, even though the exception has a message.
    if (text == nullptr || maxLength == 0)
        return FALSE;

    CString message;
    // -1 is the constructor's default and means that no system code is known; 0 is success.
    // Neither has system text worth showing.
    if (m_lOsError != -1 && m_lOsError != 0)
    {
        // The system text may hold "%1" where a file name goes.
        LPSTR systemText = nullptr;
        // The system allocates the text itself, hence the pointer to a pointer and the LocalFree
        // below. IGNORE_INSERTS is needed because no arguments are passed for placeholders such as
        // "%1".
        DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, static_cast<DWORD>(m_lOsError), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                      reinterpret_cast<LPSTR>(&systemText), 0, nullptr);
        if (length > 0 && systemText)
        {
            message = systemText;
            // System messages end with a line break, which would leave a blank line in a message
            // box.
            message.TrimRight();
            message.Replace("%1", m_strFileName);
        }
        if (systemText)
            LocalFree(systemText);
    }
    // Reached with an empty message when there was no usable code or the system has no text for
    // it.
    if (message.IsEmpty())
    {
        // Indexed by Cause, so the order must match the enum: none is 0 and endOfFile is 14. A new
        // cause needs its sentence at the same place.
        static const char* const causes[] = {
            "No error occurred.",
            "An unspecified error occurred.",
            "The file could not be found.",
            "The path is invalid.",
            "Too many files are open.",
            "Access to the file was denied.",
            "The file handle is invalid.",
            "The current folder cannot be removed.",
            "There are no more directory entries.",
            "The file pointer could not be set.",
            "A hardware I/O error occurred.",
            "A sharing violation occurred.",
            "A locking violation occurred.",
            "The disk is full.",
            "The end of the file was reached.",
        };
        // m_cause is a public int and may hold any number; one outside the table, such as 20, is
        // shown as the unspecified error.
        int cause = (m_cause >= 0 && m_cause <= endOfFile) ? m_cause : genericException;
        message = causes[cause];
        if (!m_strFileName.IsEmpty())
            message += CString(" (") + m_strFileName + ")";
    }
    // Longer text is cut to maxLength - 1 characters and still terminated.
    lstrcpynA(text, message, static_cast<int>(maxLength));
    return TRUE;
}

int CFileException::OsErrorToException(LONG osError)
{
    // Several codes share one cause, so the mapping cannot be reversed; m_lOsError keeps the exact
    // code.
    switch (osError)
    {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    // A file that already exists counts as access denied, as there is no separate cause for it.
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_WRITE_PROTECT: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_NO_MORE_FILES: return directoryFull;
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK: return badSeek;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, LPCSTR fileName)
{
    // Thrown by pointer, so whoever catches it must call Delete().
    throw new CFileException(OsErrorToException(osError), osError, fileName);
}
