// Base of the exceptions the class library throws by pointer (throw new ...).
// Whoever catches one reports it if wanted and calls Delete().
#pragma once

#include <windows.h>

class CException
{
public:
    CException() = default;
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;
    virtual ~CException() = default;

    // Copies the exception's text, cut to maxLength - 1 characters; FALSE when
    // it has none.
    virtual BOOL GetErrorMessage(LPSTR text, UINT maxLength, PUINT helpContext = nullptr) const;
    // Shows the text in a message box owned by the application's main window.
    virtual int ReportError(UINT type = MB_OK, UINT messageId = 0) const;
    void Delete() { delete this; }
};
