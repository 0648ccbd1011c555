// A failed file operation: the cause, the system error code and the file name.
#pragma once

#include "framework/CException.h"
#include "framework/CString.h"

class CFileException : public CException
{
public:
    enum Cause
    {
        none, genericException, fileNotFound, badPath, tooManyOpenFiles,
        accessDenied, invalidFile, removeCurrentDir, directoryFull, badSeek,
        hardIO, sharingViolation, lockViolation, diskFull, endOfFile
    };

    explicit CFileException(int cause = none, LONG osError = -1, LPCSTR fileName = nullptr);

    // The system's message text for m_lOsError (with the file name where the
    // text has a place for it), else a text for m_cause.
    BOOL GetErrorMessage(LPSTR text, UINT maxLength, PUINT helpContext = nullptr) const override;

    static int OsErrorToException(LONG osError);
    // Throws a new CFileException for the system error code.
    [[noreturn]] static void ThrowOsError(LONG osError, LPCSTR fileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};
