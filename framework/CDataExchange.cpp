/*
 * Moves values between a dialog's controls and its fields, in the direction that
 * m_bSaveAndValidate gives. The functions that carry values look up their control through
 * PrepareCtrl or PrepareEditCtrl, which also record it, so that a later range check can fail at
 * the right control. Fail throws, so nothing after it in the exchange runs.
 */
#include "framework/CDataExchange.h"
#include "framework/AnsiText.h"
#include "framework/CWnd.h"

#include <climits>

HWND CDataExchange::PrepareCtrl(int id)
{
    m_lastControl = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    m_lastIsEdit = false;
    return m_lastControl;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears the flag.
    m_lastIsEdit = true;
    return control;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_lastControl)
    {
        ::SetFocus(m_lastControl);
        if (m_lastIsEdit)
            ::SendMessage(m_lastControl, EM_SETSEL, 0, -1);
    }
    throw Failure{};
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // A control that is already bound is skipped, as the exchange can run many times for one
    // dialog.
    if (control.m_hWnd == nullptr)
        control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    // With no such control in the dialog, the field keeps its value.
    if (control == nullptr)
        return;
    if (dx->m_bSaveAndValidate)
    {
        value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    }
    else
    {
        if (value < 0 || value > 2)
            value = 0;
        ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (control == nullptr)
        return;
    if (!dx->m_bSaveAndValidate)
    {
        ::SetWindowTextA(control, value);
        return;
    }
    // Read in Unicode, as the control holds it: the ANSI read would put other
    // letters in for those the code page lacks.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    // The buffer has one extra character for the terminator; the returned length cuts it off
    // again.
    text.resize(static_cast<size_t>(::GetWindowTextW(control, &text[0], static_cast<int>(text.size()))));
    if (!TakeAnsiText(dx->m_pDlgWnd->m_hWnd, text, value))
        dx->Fail();
}

// A signed decimal integer that fits an int, blanks and tabs allowed around it.
static bool ParseInt(const char* text, int& result)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // At least one digit is required, so an empty text, blanks alone or a lone sign is refused.
    if (*p < '0' || *p > '9')
        return false;
    long long magnitude = 0;
    while (*p >= '0' && *p <= '9')
    {
        magnitude = magnitude * 10 + (*p++ - '0');
        // Checking after each digit keeps a long number from overflowing. The limit is one above
        // INT_MAX so that -2147483648 gets through; 2147483648 without the minus passes here and
        // is refused by the range test below.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    // Anything left after the trailing blanks refuses the text, as in "12 x".
    if (*p != '\0')
        return false;
    long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX || signedValue < INT_MIN)
        return false;
    result = static_cast<int>(signedValue);
    return true;
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (control == nullptr)
        return;
    if (dx->m_bSaveAndValidate)
    {
        CString text;
        CWnd::FromHandle(control)->GetWindowText(text);
        int parsed = 0;
        if (!ParseInt(text, parsed))
        {
            dx->m_pDlgWnd->MessageBox("Please enter a whole number.", nullptr, MB_OK | MB_ICONEXCLAMATION);
            dx->Fail();
        }
        value = parsed;
    }
    else
    {
        CString text;
        text.Format("%d", value);
        ::SetWindowTextA(control, text);
    }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    // Nothing is checked on the way into the controls, and both limits are themselves allowed.
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return;
    CString text;
    text.Format("Please enter a whole number between %d and %d.", minValue, maxValue);
    dx->m_pDlgWnd->MessageBox(text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}
