#include "app/CWizardContainerDlg.h"

#include "app/CWizardDlg.h"
#include "resources/resource.h"

namespace {

// Width and height of the primary display. Without a display context the size
// falls back to the system metrics, so the corners stay on the screen.
SIZE PrimaryScreenSize()
{
    SIZE size{0, 0};
    if (HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr)) {
        size.cx = GetDeviceCaps(dc, HORZRES);
        size.cy = GetDeviceCaps(dc, VERTRES);
        DeleteDC(dc);
    }
    if (size.cx <= 0 || size.cy <= 0) {
        size.cx = GetSystemMetrics(SM_CXSCREEN);
        size.cy = GetSystemMetrics(SM_CYSCREEN);
    }
    return size;
}

} // namespace

BEGIN_MESSAGE_MAP(CWizardContainerDlg, CDialog)
    ON_MESSAGE(WM_CONTAINER_HIDE, OnContainerHide)
    ON_MESSAGE(WM_CONTAINER_MOVE, OnContainerMove)
END_MESSAGE_MAP()

CWizardContainerDlg::CWizardContainerDlg(CWnd* parent) : CDialog(IDD_WIZARD_CONTAINER, parent)
{
}

CWizardContainerDlg::~CWizardContainerDlg()
{
    // The page's window is a child of ours and goes with it.
    if (m_hWnd)
        DestroyWindow();
    delete m_page;
}

void CWizardContainerDlg::DoDataExchange(CDataExchange*)
{
}

BOOL CWizardContainerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // FALSE: no default focus. The window has no control to focus, and Wine would
    // focus (and so activate) the hidden window itself; it must never take the
    // activation from the window the user works in.
    return FALSE;
}

void CWizardContainerDlg::SetPage(CWizardDlg* page)
{
    if (m_page) {
        if (CDialog* old = dynamic_cast<CDialog*>(m_page))
            old->ShowWindow(SW_HIDE);
        delete m_page;
        m_page = nullptr;
    }
    m_page = page;
    if (CDialog* shown = dynamic_cast<CDialog*>(page))
        shown->SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

BOOL CWizardContainerDlg::AvoidPoint(POINT* pt)
{
    RECT window;
    GetWindowRect(&window);
    if (!PointOnRect(window, *pt))
        return FALSE;
    MoveToNextCorner();
    return TRUE;
}

BOOL CWizardContainerDlg::AvoidRect(RECT* rect)
{
    // A drain inside a corner move can bring the next selection step here again.
    if (m_inAvoid)
        return FALSE;
    m_inAvoid = TRUE;
    if (m_corner == -1)
        ComputeCorners();

    if (m_hidden) {
        const int k = ReturnCorner(m_corners, m_corner, *rect);
        if (k >= 0) {
            MoveToCorner(k);
            m_hidden = FALSE;
            m_inAvoid = FALSE;
            return TRUE;
        }
    }

    RECT window;
    GetWindowRect(&window);
    if (!RectsOverlap(*rect, window)) {
        m_inAvoid = FALSE;
        return FALSE;
    }

    const int k = EscapeCorner(m_corners, m_corner, *rect);
    if (k >= 0) {
        MoveToCorner(k);
        m_inAvoid = FALSE;
        return TRUE;
    }

    m_hidden = TRUE;
    HideAndWait();
    m_inAvoid = FALSE;
    return TRUE;
}

void CWizardContainerDlg::HideAndWait()
{
    SendRequest(WM_CONTAINER_HIDE, 0, 0);
}

void CWizardContainerDlg::ShowOnTop()
{
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CWizardContainerDlg::MoveAndWait(int x, int y)
{
    SendRequest(WM_CONTAINER_MOVE, static_cast<WPARAM>(x), static_cast<LPARAM>(y));
}

void CWizardContainerDlg::SendRequest(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The handler runs inside the send, since the window belongs to this thread.
    // A window that is gone never answers: the request then ends at once.
    if (!::IsWindow(m_hWnd))
        return;
    m_busy = TRUE;
    SendMessage(message, wParam, lParam);
    Sleep(100);
    // Nothing on this one thread can clear the flag after the send has returned:
    // a request still unanswered now never will be, so it ends instead of spinning.
    m_busy = FALSE;
}

void CWizardContainerDlg::MoveToCorner(int i)
{
    if (m_corner == -1)
        ComputeCorners();
    m_corner = CornerIndex(i);
    MoveAndWait(m_corners[m_corner].left, m_corners[m_corner].top);
}

void CWizardContainerDlg::MoveToNextCorner()
{
    MoveToCorner(m_corner + 1);
}

void CWizardContainerDlg::ComputeCorners()
{
    RECT window;
    GetWindowRect(&window);
    const SIZE screen = PrimaryScreenSize();
    m_corners = ComputeCornerRects(window, screen.cx, screen.cy);
}

LRESULT CWizardContainerDlg::OnContainerHide(WPARAM, LPARAM)
{
    // A press that began on this window or its page gave it the mouse capture. Hidden,
    // it no longer gets the release, which another window reports; shown again, it
    // would take every click meant for its buttons.
    const HWND held = ::GetCapture();
    if (held && (held == m_hWnd || ::IsChild(m_hWnd, held)))
        ::ReleaseCapture();
    ShowWindow(SW_HIDE);
    DrainQueue();
    m_busy = FALSE;
    return 0;
}

LRESULT CWizardContainerDlg::OnContainerMove(WPARAM wParam, LPARAM lParam)
{
    RECT window;
    GetWindowRect(&window);
    ShowWindow(SW_SHOWNORMAL);
    MoveWindow(static_cast<int>(wParam), static_cast<int>(lParam), window.right - window.left,
               window.bottom - window.top, TRUE);
    DrainQueue();
    m_busy = FALSE;
    return 0;
}

void CWizardContainerDlg::DrainQueue()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
