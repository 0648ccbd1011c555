// Base of the exceptions the class library throws by pointer (throw new ...).
// Whoever catches one reports it if wanted and calls Delete().
#pragma once

#include <windows.h>

#include <new>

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

// A failure that ends a message handler, told to the user as the dialog procedure tells
// one that leaves a handler: an exception of the class library in a stop box with its
// own text (and then deleted), a failed allocation in a stop box that says so.
void AfxReportException(CException* e);
void AfxReportOutOfMemory();

// Runs call; when a CException* or a failed allocation leaves it, reports it as above
// and returns false.
template <class Call>
bool AfxCallReportingFailures(Call&& call)
{
    try {
        call();
        return true;
    } catch (CException* e) {
        AfxReportException(e);
    } catch (const std::bad_alloc&) {
        AfxReportOutOfMemory();
    }
    return false;
}
