#include "app/CKelDlg.h"

#include "app/CHowExecute.h"
#include "app/CHowSelectDlg.h"
#include "app/CToExecute.h"
#include "app/CToSelectDlg.h"
#include "app/CWhatExecute.h"
#include "app/CWhatSelectDlg.h"
#include "app/CWizardContainerDlg.h"
#include "app/CWizardDlg.h"
#include "app/MainDialogMath.h"
#include "app/RunningProgram.h"
#include "framework/ModulePath.h"
#include "hook/HookMessages.h"
#include "outputs/CAnimatedGifDlg.h"
#include "outputs/CBitmapDlg.h"
#include "outputs/CClipboardDlg.h"
#include "outputs/CGifDlg.h"
#include "outputs/CJpgDlg.h"
#include "outputs/CPngDlg.h"
#include "resources/resource.h"
#include "sources/CActiveWindowDlg.h"
#include "sources/CAreaDlg.h"
#include "sources/CAreaExecute.h"
#include "sources/CControlDlg.h"
#include "sources/CControlExecute.h"
#include "sources/CFullscreenDlg.h"
#include "support/CRegSettings.h"
#include "triggers/CImmediateDlg.h"
#include "triggers/CImmediateExecute.h"
#include "triggers/COnKeyDlg.h"

#include <memory>
#include <string>

namespace {

// Row of each list's page, in pixels of the dialog's client area.
const int kPageX = 45;
const int kWhatPageY = 82;
const int kHowPageY = 250;
const int kToPageY = 391;

// A movable global block, locked for its whole life.
class LockedGlobal
{
public:
    explicit LockedGlobal(SIZE_T size) : m_block(GlobalAlloc(GMEM_MOVEABLE, size))
    {
        if (m_block)
            m_data = GlobalLock(m_block);
    }
    ~LockedGlobal()
    {
        if (m_data)
            GlobalUnlock(m_block);
        if (m_block)
            GlobalFree(m_block);
    }
    LockedGlobal(const LockedGlobal&) = delete;
    LockedGlobal& operator=(const LockedGlobal&) = delete;

    void* Data() const { return m_data; }

private:
    HGLOBAL m_block;
    void* m_data = nullptr;
};

CSelectDlg* SelectSide(CDialog* page)
{
    return dynamic_cast<CSelectDlg*>(page);
}

// Shows a window when the scope is left, also by an exception.
class ShowOnExit
{
public:
    explicit ShowOnExit(CWnd& window) : m_window(window) {}
    ~ShowOnExit() { m_window.ShowWindow(SW_SHOW); }
    ShowOnExit(const ShowOnExit&) = delete;
    ShowOnExit& operator=(const ShowOnExit&) = delete;

private:
    CWnd& m_window;
};

// Raises a flag until the scope is left, also by an exception.
class RaisedFlag
{
public:
    explicit RaisedFlag(BOOL& flag) : m_flag(flag) { m_flag = TRUE; }
    ~RaisedFlag() { m_flag = FALSE; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    BOOL& m_flag;
};

} // namespace

BEGIN_MESSAGE_MAP(CKelDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_COMMAND(IDOK, OnCapture)
    ON_CBN_SELCHANGE(IDC_WHAT_COMBO, OnWhatSelChange)
    ON_CBN_SELCHANGE(IDC_HOW_COMBO, OnHowSelChange)
    ON_CBN_SELCHANGE(IDC_TO_COMBO, OnToSelChange)
    ON_WM_HELPINFO()
    ON_MESSAGE(WM_CAPTURE_NOW, OnCaptureNow)
    ON_MESSAGE(WM_STOP_SESSION, OnStopSession)
    ON_MESSAGE(WM_HOOK_BUTTONDOWN, OnHookButtonDown)
    ON_MESSAGE(WM_HOOK_BUTTONUP, OnHookButtonUp)
    ON_MESSAGE(WM_HOOK_MOUSEMOVE, OnHookMove)
    ON_REGISTERED_MESSAGE(ShowRunningMessage(), OnShowRunning)
    ON_MESSAGE(WM_QUERYENDSESSION, OnQueryEndSession)
    ON_MESSAGE(WM_ENDSESSION, OnEndSession)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CKelDlg::CKelDlg() : CDialog(IDD_KELVORA_DIALOG, nullptr)
{
    m_hIcon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_KELVORA));
}

CKelDlg::~CKelDlg()
{
    delete m_settings;
    for (CDialog* page : {m_fullscreenDlg, m_activeWindowDlg, m_areaDlg, m_controlDlg, m_immediateDlg, m_onKeyDlg,
                          m_bitmapDlg, m_clipboardDlg, m_gifDlg, m_animatedGifDlg, m_jpgDlg, m_pngDlg})
        delete page;
    delete m_container;
    // A session still running here was cut short by the end of the Windows session
    // during a session call: it is not ended.
    delete m_whatExecute;
    delete m_howExecute;
    delete m_toExecute;
}

void CKelDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_HOW_STEP, m_howStep);
    DDX_Control(dx, IDC_TO_STEP, m_toStep);
    DDX_Control(dx, IDC_WHAT_STEP, m_whatStep);
    DDX_Control(dx, IDC_TO_COMBO, m_toCombo);
    DDX_Control(dx, IDC_HOW_COMBO, m_howCombo);
    DDX_Control(dx, IDC_WHAT_COMBO, m_whatCombo);
    DDX_Check(dx, IDC_HIDE, m_hide);
    DDX_Check(dx, IDC_CAPTURE_MOUSE, m_captureMouse);
}

BOOL CKelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetTitleFromVersion();

    m_settings = new CRegSettings("Kelvora");
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    m_whatPage = nullptr;
    m_howPage = nullptr;
    m_toPage = nullptr;

    AddPage(m_whatCombo, m_fullscreenDlg, new CFullscreenDlg(this, m_settings), IDD_FULLSCREEN);
    AddPage(m_whatCombo, m_activeWindowDlg, new CActiveWindowDlg(this, m_settings), IDD_ACTIVE_WINDOW);
    AddPage(m_whatCombo, m_areaDlg, new CAreaDlg(this, m_settings), IDD_AREA);
    AddPage(m_whatCombo, m_controlDlg, new CControlDlg(this, m_settings), IDD_CONTROL);
    if (RestoreSelection(m_whatCombo, IDS_LAST_WHAT_SELECTION)) {
        m_captureMouse = static_cast<BOOL>(m_settings->ReadDword(IDS_MOUSE));
        m_hide = static_cast<BOOL>(m_settings->ReadDword(IDS_HIDE));
    }
    OnWhatSelChange();

    // The key trigger comes first and so is the default.
    AddPage(m_howCombo, m_onKeyDlg, new COnKeyDlg(this, m_settings), IDD_ON_KEY);
    AddPage(m_howCombo, m_immediateDlg, new CImmediateDlg(this, m_settings), IDD_IMMEDIATE);
    RestoreSelection(m_howCombo, IDS_LAST_HOW_SELECTION);
    OnHowSelChange();

    AddPage(m_toCombo, m_bitmapDlg, new CBitmapDlg(this, m_settings), IDD_BITMAP);
    AddPage(m_toCombo, m_clipboardDlg, new CClipboardDlg(this, m_settings), IDD_CLIPBOARD);
    AddPage(m_toCombo, m_animatedGifDlg, new CAnimatedGifDlg(this, m_settings), IDD_ANIMATED_GIF);
    AddPage(m_toCombo, m_gifDlg, new CGifDlg(this, m_settings), IDD_GIF);
    AddPage(m_toCombo, m_jpgDlg, new CJpgDlg(this, m_settings), IDD_JPG);
    AddPage(m_toCombo, m_pngDlg, new CPngDlg(this, m_settings), IDD_PNG);
    RestoreSelection(m_toCombo, IDS_LAST_TO_SELECTION);
    OnToSelChange();

    if (CSelectDlg* what = SelectSide(m_whatPage))
        what->OnSelected();
    UpdateData(FALSE);
    MarkMainWindow(m_hWnd);
    return TRUE;
}

CString CKelDlg::TitleFromVersion()
{
    // The wide calls: the path may hold letters outside the ANSI code page.
    const std::wstring path = ModuleFileName(GetModuleHandleA("Kvor"));
    if (path.empty())
        return CString();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return CString();
    LockedGlobal block(size);
    if (!block.Data() || !GetFileVersionInfoW(path.c_str(), 0, size, block.Data()))
        return CString();
    wchar_t* version = nullptr;
    UINT versionLength = 0;
    if (!VerQueryValueW(block.Data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                        reinterpret_cast<void**>(&version), &versionLength)
        || version == nullptr)
        return CString();
    const int narrowSize = WideCharToMultiByte(CP_ACP, 0, version, -1, nullptr, 0, nullptr, nullptr);
    if (narrowSize == 0)
        return CString();
    std::string narrow(static_cast<size_t>(narrowSize), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, version, -1, &narrow[0], narrowSize, nullptr, nullptr) == 0)
        return CString();
    CString title;
    title.Format("Kelvora %s", ProductVersionForTitle(narrow.c_str()).c_str());
    return title;
}

void CKelDlg::SetTitleFromVersion()
{
    const CString title = TitleFromVersion();
    if (!title.IsEmpty())
        SetWindowText(title);
}

void CKelDlg::AddPage(CComboBox& list, CDialog*& field, CDialog* page, UINT templateId)
{
    field = page;
    page->Create(templateId, this);
    CSelectDlg* select = SelectSide(page);
    const int index = list.AddString(select ? static_cast<LPCSTR>(select->GetName()) : "");
    list.SetItemData(index, reinterpret_cast<DWORD_PTR>(page));
}

// Selects the entry that begins with the stored name (else the first); TRUE when
// a name was stored.
BOOL CKelDlg::RestoreSelection(CComboBox& list, UINT valueId)
{
    char stored[CRegSettings::ReadStringSize];
    m_settings->ReadString(valueId, stored);
    list.SetCurSel(0);
    if (stored[0] == '\0')
        return FALSE;
    list.SelectString(0, stored);
    return TRUE;
}

void CKelDlg::SwitchPage(CComboBox& list, CDialog*& current, int y)
{
    const int index = list.GetCurSel();
    const DWORD_PTR data = index == CB_ERR ? 0 : list.GetItemData(index);
    if (data == 0 || data == static_cast<DWORD_PTR>(CB_ERR)) {
        // An entry without a page: back to the page shown.
        if (CSelectDlg* shown = SelectSide(current))
            list.SelectString(-1, shown->GetName());
        return;
    }
    if (current)
        current->SetWindowPos(nullptr, kPageX, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
    current = reinterpret_cast<CDialog*>(data);
    current->SetWindowPos(nullptr, kPageX, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    if (CSelectDlg* select = SelectSide(current))
        select->OnSelected();
}

void CKelDlg::OnWhatSelChange()
{
    SwitchPage(m_whatCombo, m_whatPage, kWhatPageY);
}

void CKelDlg::OnHowSelChange()
{
    SwitchPage(m_howCombo, m_howPage, kHowPageY);
}

void CKelDlg::OnToSelChange()
{
    SwitchPage(m_toCombo, m_toPage, kToPageY);
}

void CKelDlg::OnPaint()
{
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        RECT client;
        GetClientRect(&client);
        const POINT at = CentredIconOrigin(client.right - client.left, client.bottom - client.top,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
        DrawIcon(dc, at.x, at.y, m_hIcon);
        return;
    }
    if (!GetUpdateRect(nullptr, FALSE))
        return;
    CPaintDC dc(this);
    if (m_firstPaint) {
        // Cleared first: the error boxes of a failed load dispatch paints of their own.
        m_firstPaint = FALSE;
        m_whatPicture.LoadFromStringPath(IDS_IMG_FOLDER, IDS_STEP1_FILE, nullptr);
        m_whatPicture.RenderInPlaceholder(&dc, &m_whatStep);
        m_howPicture.LoadFromStringPath(IDS_IMG_FOLDER, IDS_STEP2_FILE, nullptr);
        m_howPicture.RenderInPlaceholder(&dc, &m_howStep);
        m_toPicture.LoadFromStringPath(IDS_IMG_FOLDER, IDS_STEP3_FILE, nullptr);
        m_toPicture.RenderInPlaceholder(&dc, &m_toStep);
        return;
    }
    m_whatPicture.RenderInPlaceholder(&dc, &m_whatStep);
    m_howPicture.RenderInPlaceholder(&dc, &m_howStep);
    m_toPicture.RenderInPlaceholder(&dc, &m_toStep);
}

HCURSOR CKelDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

BOOL CKelDlg::OnHelpInfo(HELPINFO*)
{
    return FALSE;
}

LRESULT CKelDlg::OnShowRunning(WPARAM, LPARAM)
{
    const HWND box = ShownBox();
    if (m_container) {
        if (m_takingPicture || m_whatExecute->SelectionUnderWay()) {
            m_showPending = TRUE;
            return kShowRunningAnswer;
        }
        if (!box) {
            // Shown as the container shows itself, where it stands. It is no longer
            // hidden, so the sources leave it out of their drawing again.
            m_container->m_hidden = FALSE;
            m_container->ShowOnTop();
            return kShowRunningAnswer;
        }
    }
    if (IsIconic())
        ShowWindow(SW_RESTORE);
    const HWND front = box ? box : m_hWnd;
    // Raised too: a box that stayed its thread's active window while another program
    // was in front is given the foreground without being raised.
    ::BringWindowToTop(front);
    ::SetForegroundWindow(front);
    return kShowRunningAnswer;
}

HWND CKelDlg::ShownBox() const
{
    // A box of the dialog (the hidden one's too) keeps the keys: it comes to the front,
    // not the dialog it has disabled. A popup closed since is no longer the one, and the
    // wizard, which the user may have clicked, is no box.
    const HWND popup = ::GetLastActivePopup(m_hWnd);
    if (popup == m_hWnd || (m_container && popup == m_container->m_hWnd) || !::IsWindowVisible(popup)
        || !::IsWindowEnabled(popup))
        return nullptr;
    return popup;
}

void CKelDlg::PostPendingShow()
{
    // Posted: it is handled after what the step posted (an end-session, say), and a
    // selection the step began makes it wait again. A session about to end posts it
    // as it ends.
    if (!m_showPending || m_stopPending)
        return;
    m_showPending = FALSE;
    PostMessage(ShowRunningMessage());
}

void CKelDlg::OnDestroy()
{
    UnmarkMainWindow(m_hWnd);
}

// ---- capture session ----

CKelDlg::SessionCall::SessionCall(CKelDlg& dlg) : m_dlg(dlg)
{
    ++m_dlg.m_sessionCalls;
}

CKelDlg::SessionCall::~SessionCall()
{
    if (--m_dlg.m_sessionCalls > 0)
        return;
    // Posted, not run here: this may run while an exception leaves the step. The end
    // comes first; a put-off close follows it when it has returned.
    if (m_dlg.m_stopPending)
        m_dlg.PostMessage(WM_STOP_SESSION);
    else if (m_dlg.m_closePending)
        m_dlg.PostMessage(WM_COMMAND, IDCANCEL);
}

CKelDlg::CaptureStep::CaptureStep(CKelDlg& dlg) : m_dlg(dlg), m_front(::GetForegroundWindow())
{
    m_dlg.m_stepUnderWay = TRUE;
}

CKelDlg::CaptureStep::~CaptureStep()
{
    m_dlg.m_stepUnderWay = FALSE;
    m_dlg.m_stepEndTime = GetTickCount();
    m_dlg.PostPendingShow();
    if (m_front && m_front != m_dlg.m_hWnd && ::GetForegroundWindow() == m_dlg.m_hWnd && ::IsWindow(m_front))
        ::SetForegroundWindow(m_front);
}

void CKelDlg::OnCapture()
{
    // The running session keeps its container and executors: a second click
    // (or Enter) while it runs does nothing.
    if (SessionRunning())
        return;

    // The file page checks its name against the numbered names a session of several
    // images gives.
    if (CToSelectDlg* toPage = dynamic_cast<CToSelectDlg*>(m_toPage)) {
        const CHowSelectDlg* howPage = dynamic_cast<CHowSelectDlg*>(m_howPage);
        toPage->m_severalImages = howPage && howPage->TakesSeveralImages();
    }
    // A page that refuses a value has said so in a box and put the focus on the field:
    // nothing starts and nothing is stored.
    if ((m_whatPage && !m_whatPage->UpdateData(TRUE)) || (m_toPage && !m_toPage->UpdateData(TRUE))
        || !UpdateData(TRUE))
        return;

    CWhatSelectDlg* whatPage = dynamic_cast<CWhatSelectDlg*>(m_whatPage);
    CHowSelectDlg* howPage = dynamic_cast<CHowSelectDlg*>(m_howPage);
    CToSelectDlg* toPage = dynamic_cast<CToSelectDlg*>(m_toPage);
    std::unique_ptr<CWhatExecute> what(whatPage ? whatPage->CreateExecute(m_captureMouse) : nullptr);
    std::unique_ptr<CHowExecute> how(howPage ? howPage->CreateExecute() : nullptr);
    std::unique_ptr<CToExecute> to(toPage ? toPage->CreateExecute() : nullptr);

    if (what && how && to) {
        StartSession(what.release(), how.release(), to.release());
        return;
    }
    if (!to && !(toPage && toPage->EntryRefused()))
        MessageBox("Please enter a file name!", "Error", MB_ICONHAND);
}

void CKelDlg::StartSession(CWhatExecute* what, CHowExecute* how, CToExecute* to)
{
    m_settings->WriteDword(IDS_MOUSE, static_cast<DWORD>(m_captureMouse));
    m_settings->WriteDword(IDS_HIDE, static_cast<DWORD>(m_hide));
    m_settings->Flush();
    if (m_hide)
        ShowWindow(SW_HIDE);

    m_stepEndTime = GetTickCount();
    m_container = new CWizardContainerDlg(this);
    m_container->Create(IDD_WIZARD_CONTAINER);
    m_container->ShowOnTop();
    m_whatExecute = what;
    m_howExecute = how;
    m_toExecute = to;

    SessionCall call(*this);
    m_howExecute->Start(m_container, m_whatExecute);
}

LRESULT CKelDlg::OnCaptureNow(WPARAM key, LPARAM)
{
    // A request met while a step is under way (in a drain of its source, or while a
    // box tells of its failure) is dropped: it would start a step inside the step,
    // and, kept for later, a picture the user no longer waits for or a pick under a box.
    // The warning sound tells the user to press again.
    if (!SessionRunning()) {
        // The start key's request carries its key: it went down in the session, over the
        // stop key that ended it, and is dropped as well.
        if (key != 0)
            MessageBeep(MB_ICONWARNING);
        return 0;
    }
    // So is a press made before the step before it ended (while its picture was written,
    // say), which only its end let through: taken now, its picture would be of a later
    // moment than the press. The hook posts the request as the key is let go, and the
    // message keeps that time. A page's or a source's request is the program's own.
    if (m_stopPending || m_stepUnderWay || (key != 0 && TickBefore(GetMessageTime(), m_stepEndTime))) {
        MessageBeep(MB_ICONWARNING);
        return 0;
    }
    SessionCall call(*this);
    CaptureStep step(*this);
    const CWizardDlg* pageBefore = m_container->GetPage();
    BOOL told = FALSE;
    // A failure that leaves the step is reported here, within it, so that no request
    // starts anything while its box is up either.
    AfxCallReportingFailures([&] {
        CBitmap bitmap;
        CBitmap* image = nullptr;
        {
            const RaisedFlag picture(m_takingPicture);
            image = m_whatExecute->Capture(&bitmap, m_container);
        }
        if (image) {
            m_toExecute->Output(image);
            m_howExecute->OnCaptured(m_container, m_whatExecute);
            told = TRUE;
        }
    });
    // The immediate trigger ends its session only when told of an image. A step that
    // told it nothing without beginning a selection (a selecting source shows its
    // wizard page when it begins one) would leave a session that nothing on the
    // screen can end.
    if (!told && dynamic_cast<CImmediateExecute*>(m_howExecute) && m_container->GetPage() == pageBefore)
        PostMessage(WM_STOP_SESSION);
    return 0;
}

LRESULT CKelDlg::OnStopSession(WPARAM, LPARAM)
{
    if (!SessionRunning())
        return 0;
    if (m_sessionCalls > 0) {
        // The calls under way still use the container and the executors.
        m_stopPending = TRUE;
        return 0;
    }
    EndSession();
    return 0;
}

void CKelDlg::EndSession()
{
    // A call of its own: a close or the end of the Windows session met while the output
    // finishes (its box is up, say) waits until the recording is written or given up.
    SessionCall call(*this);
    m_stopPending = FALSE;
    // An end that leaves with an exception (out of memory in Finish, say), which the
    // framework reports, still releases the session and shows the dialog again.
    ShowOnExit show(*this);
    // Out of the fields first: messages handled while the session ends see none.
    // Declared last to first, so that leaving early deletes them in the usual order.
    std::unique_ptr<CToExecute> to(m_toExecute);
    std::unique_ptr<CHowExecute> how(m_howExecute);
    std::unique_ptr<CWhatExecute> what(m_whatExecute);
    std::unique_ptr<CWizardContainerDlg> container(m_container);
    m_container = nullptr;
    m_whatExecute = nullptr;
    m_howExecute = nullptr;
    m_toExecute = nullptr;

    // A request that waited for a selection the end cut short brings this dialog in front.
    PostPendingShow();
    what->End();
    how->End();
    to->Finish();
    container->ShowWindow(SW_HIDE);
    container.reset();
    what.reset();
    how.reset();
    to.reset();
}

void CKelDlg::OnCancel()
{
    OnStopSession(0, 0);
    if (m_sessionCalls > 0) {
        m_closePending = TRUE;
        return;
    }
    CDialog::OnCancel();
}

LRESULT CKelDlg::OnQueryEndSession(WPARAM, LPARAM)
{
    // The program would be ended with the call under way, and what it gathered lost.
    if (m_sessionCalls > 0)
        return FALSE;
    OnStopSession(0, 0);
    return TRUE;
}

LRESULT CKelDlg::OnEndSession(WPARAM ending, LPARAM)
{
    if (ending)
        OnCancel();
    return 0;
}

LRESULT CKelDlg::OnHookButtonDown(WPARAM, LPARAM lParam)
{
    RouteHookNotice(HookNotice::ButtonDown, lParam);
    return 0;
}

LRESULT CKelDlg::OnHookButtonUp(WPARAM, LPARAM lParam)
{
    RouteHookNotice(HookNotice::ButtonUp, lParam);
    return 0;
}

LRESULT CKelDlg::OnHookMove(WPARAM, LPARAM lParam)
{
    RouteHookNotice(HookNotice::Move, lParam);
    return 0;
}

void CKelDlg::RouteHookNotice(HookNotice notice, LPARAM lParam)
{
    POINT pt = PointFromHookParam(lParam);
    if (!SessionRunning() || m_stopPending)
        return;
    SessionCall call(*this);
    // Routed by the session's own source, which holds the mouse until its pick is
    // made: the What list may show another choice by now.
    if (CAreaExecute* area = dynamic_cast<CAreaExecute*>(m_whatExecute)) {
        switch (notice) {
        case HookNotice::ButtonDown: area->OnHookButtonDown(&pt); break;
        case HookNotice::ButtonUp: area->OnHookButtonUp(&pt); break;
        case HookNotice::Move: area->OnHookMove(&pt); break;
        }
        return;
    }
    CControlExecute* control = dynamic_cast<CControlExecute*>(m_whatExecute);
    if (!control)
        return;
    switch (notice) {
    case HookNotice::ButtonDown: control->OnHookButtonDown(&pt); break;
    case HookNotice::ButtonUp: control->OnHookButtonUp(&pt); break;
    case HookNotice::Move: control->OnHookMove(&pt); break;
    }
}
