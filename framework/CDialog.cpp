/*
 * Runs dialogs through one shared window procedure. DoModal and Create pass the object as the
 * creation parameter, which WM_INITDIALOG hands back; from then on the object is found by its
 * window handle. The message map ties IDOK and IDCANCEL to OnOK and OnCancel.
 */
#include "framework/CDialog.h"
#include "framework/CException.h"
#include "framework/CWinApp.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

// Exceptions must not unwind through the system's dialog code: the
// framework reports them here and the dialog goes on.
INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        CDialog* self = reinterpret_cast<CDialog*>(lParam);
        // Attached before OnInitDialog runs, because the data exchange there needs m_hWnd.
        self->Attach(window);
        // This value stands if OnInitDialog throws.
        BOOL result = TRUE;
        AfxCallReportingFailures([&] { result = self->OnInitDialog(); });
        return result;
    }

    CWnd* self = FromHandlePermanent(window);
    // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no object is attached
    // yet; FALSE leaves them to the system.
    if (self == nullptr)
        return FALSE;

    LRESULT result = 0;
    BOOL handled = FALSE;
    if (!AfxCallReportingFailures([&] { handled = self->OnWndMsg(message, wParam, lParam, &result); }))
    {
        // A handler that threw counts as having handled the message with result 0, so default
        // processing does not follow.
        handled = TRUE;
        result = 0;
    }

    if (message == WM_NCDESTROY)
    {
        static_cast<CDialog*>(self)->OnNcDestroyed();
        static_cast<CDialog*>(self)->PostNcDestroy();
        // Returning here means the object is not used after PostNcDestroy.
        return handled;
    }
    if (!handled)
        return FALSE;

    switch (message)
    {
    // These messages return their result straight from the dialog procedure.
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        return static_cast<INT_PTR>(result);
    // For other messages the return value only says whether the message was handled, so the
    // handler's result travels in DWLP_MSGRESULT.
    default:
        ::SetWindowLongPtr(window, DWLP_MSGRESULT, result);
        return TRUE;
    }
}

// With no parent of its own, a dialog is owned by the application's main
// window (unless it is that window).
static HWND OwnerFor(CWnd* parent, const CWnd* dialog)
{
    if (parent)
        return parent->m_hWnd;
    CWnd* main = AfxGetMainWnd();
    return (main && main != dialog) ? main->m_hWnd : nullptr;
}

INT_PTR CDialog::DoModal()
{
    return ::DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), OwnerFor(m_pParentWnd, this),
                             &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    if (parent)
        m_pParentWnd = parent;
    HWND window = ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(templateId), OwnerFor(parent, this),
                                       &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    return window != nullptr;
}

void CDialog::EndDialog(int result)
{
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // When validation fails the dialog stays open, with the focus on the control at fault.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}
