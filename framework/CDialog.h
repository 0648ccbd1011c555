// A dialog from a template of the program's resources, run modally (DoModal)
// or modeless (Create). One dialog procedure serves every CDialog: it attaches
// the object at WM_INITDIALOG, runs OnInitDialog, routes every later message
// through the object's message map, and detaches at WM_NCDESTROY. A
// CException* that a handler throws is reported in a stop-icon box, deleted,
// and the dialog goes on.
#pragma once

#include "framework/CWnd.h"

class CDialog : public CWnd
{
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

    // Modal: returns the EndDialog result, or -1 when the window cannot be made.
    virtual INT_PTR DoModal();
    // Modeless: creates the window and returns once OnInitDialog has run. With
    // no parent, the application's main window becomes the owner.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);

    // Runs the data exchange (fields to controls); TRUE lets the system put the
    // focus on the first tab stop.
    virtual BOOL OnInitDialog();
    // Reads the controls (UpdateData(TRUE)) and, when they validate, ends the
    // dialog with IDOK.
    virtual void OnOK();
    // Ends the dialog with IDCANCEL.
    virtual void OnCancel();

    void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void GotoDlgCtrl(CWnd* control) { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1); }

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
