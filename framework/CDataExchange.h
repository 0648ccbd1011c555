// The state of one data exchange (CWnd::UpdateData) and the exchange
// functions that a DoDataExchange calls, one per control:
//
//     void CMyDlg::DoDataExchange(CDataExchange* dx)
//     {
//         CDialog::DoDataExchange(dx);
//         DDX_Control(dx, IDC_LIST, m_list);   // binds the control to a member
//         DDX_Check(dx, IDC_HIDE, m_hide);     // check box <-> int (0, 1, 2)
//         DDX_Text(dx, IDC_NAME, m_name);      // edit <-> CString
//         DDX_Text(dx, IDC_DELAY, m_delay);    // edit <-> int
//         DDV_MinMaxInt(dx, m_delay, 0, 100);  // ... within 0 to 100
//     }
//
// When a value read from a control does not validate, the exchange function
// shows a notice owned by the dialog, puts the focus on the control and calls
// Fail(), which ends the exchange there: UpdateData returns FALSE and the
// fields after that control keep their values.
#pragma once

#include "framework/CString.h"

class CWnd;

class CDataExchange
{
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    CDataExchange(const CDataExchange&) = delete;
    CDataExchange& operator=(const CDataExchange&) = delete;

    // The control's window; remembered as the one a failure refers to.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Ends the exchange (thrown to UpdateData, which returns FALSE). Puts the
    // focus on the last prepared control, selecting an edit's whole text.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;   // TRUE: controls to fields; FALSE: fields to controls
    CWnd* m_pDlgWnd;

    // What Fail() throws; only UpdateData catches it.
    struct Failure {};

private:
    HWND m_lastControl = nullptr;
    bool m_lastIsEdit = false;
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// A check box with a BOOL/int field; a field outside 0 to 2 is set to 0 before
// it is written into the box.
void DDX_Check(CDataExchange* dx, int id, int& value);
// Out of the control only a text that the ANSI code page holds exactly; one with
// other characters fails the exchange at this control with a notice naming them
// (see AnsiText.h), and the field keeps its value.
void DDX_Text(CDataExchange* dx, int id, CString& value);
// Into the control as "%d"; out of it the text must be a signed decimal
// integer that fits an int, blanks or tabs allowed around it, else the
// exchange fails at this control with the field unchanged.
void DDX_Text(CDataExchange* dx, int id, int& value);
// Called right after the DDX_Text of its control: out of the control, a value
// outside minValue to maxValue fails the exchange at that control with a notice
// that gives the range. The field holds the value read.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
