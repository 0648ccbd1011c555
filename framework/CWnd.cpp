/*
 * Links window handles to CWnd objects and routes messages between them. Attach and Detach
 * maintain the permanent map of handle to object; FromHandle looks there first and otherwise
 * returns a wrapper owned by the temporary map. SubclassWindow attaches a control and puts
 * SubclassProc in front of its own procedure, and WM_NCDESTROY undoes both. OnWndMsg tries the
 * object's message map, then offers menu and accelerator commands to the application. The
 * application's m_pMainWnd is cleared when its window or object goes away.
 */
#include "framework/CWnd.h"
#include "framework/CDC.h"
#include "framework/CDataExchange.h"
#include "framework/CWinApp.h"

#include <memory>
#include <unordered_map>

namespace
{
// The program has one thread; the maps take no lock.
std::unordered_map<HWND, CWnd*>& PermanentMap()
{
    // Built on first use, so a global object in another source file can attach before this file's
    // globals are initialised.
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

std::unordered_map<HWND, std::unique_ptr<CWnd>>& TemporaryMap()
{
    // The map owns the wrappers: erasing an entry deletes its CWnd.
    static std::unordered_map<HWND, std::unique_ptr<CWnd>> map;
    return map;
}

// Temporary wrappers are dropped only once their window is gone, checked
// every so many new wrappers, so the map stays as small as the live windows.
void PurgeDeadTemporaries()
{
    auto& map = TemporaryMap();
    for (auto it = map.begin(); it != map.end();)
    {
        if (!::IsWindow(it->first))
            it = map.erase(it);
        else
            ++it;
    }
}
}

// Borrowed wrappers around special values, not real windows, so they enter no map and their
// destructor does nothing. HWND_TOP is 0, so SetWindowPos treats wndTop like a null insertAfter.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::~CWnd()
{
    if (m_borrowed)
        return;
    // Keeps AfxGetMainWnd from returning a pointer to a destroyed object.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    if (m_hWnd == nullptr)
        return;
    // This also detaches, so the Detach below returns null and a subclassed control's window stays
    // alive with its own procedure restored.
    if (m_pfnSuper)
        UnsubclassWindow();
    HWND window = Detach();
    // Detached first: the window's last messages must not reach the half
    // destroyed object.
    if (::IsWindow(window))
        ::DestroyWindow(window);
}

BOOL CWnd::Attach(HWND window)
{
    // An object holds one window at a time; Detach must come before a second Attach.
    if (window == nullptr || m_hWnd != nullptr)
        return FALSE;
    m_hWnd = window;
    PermanentMap()[window] = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    if (window)
    {
        auto& map = PermanentMap();
        auto it = map.find(window);
        // Another object may have attached the same window since and taken over the entry, which
        // must then stay.
        if (it != map.end() && it->second == this)
            map.erase(it);
    }
    m_hWnd = nullptr;
    return window;
}

CWnd* CWnd::FromHandle(HWND window)
{
    if (window == nullptr)
        return nullptr;
    if (CWnd* owner = FromHandlePermanent(window))
        return owner;
    auto& map = TemporaryMap();
    auto it = map.find(window);
    if (it != map.end())
        return it->second.get();
    static unsigned created = 0;
    // Runs on the 64th, 128th and later multiples, before the new wrapper enters the map.
    if (++created % 64 == 0)
        PurgeDeadTemporaries();
    CWnd* wrapper = new CWnd(window);
    map[window].reset(wrapper);
    return wrapper;
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    auto& map = PermanentMap();
    auto it = map.find(window);
    return it == map.end() ? nullptr : it->second;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control ? SubclassWindow(control) : FALSE;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    // Attach comes first so that SubclassProc can find this object from the first message it
    // receives.
    if (!Attach(window))
        return FALSE;
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::SubclassProc)));
    return TRUE;
}

HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// Hands messages straight to the control's earlier procedure, without passing them through
// OnWndMsg.
LRESULT CALLBACK CWnd::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* self = FromHandlePermanent(window);
    if (self == nullptr || self->m_pfnSuper == nullptr)
        return ::DefWindowProc(window, message, wParam, lParam);
    // A local copy, still valid for the restore below if the object's field changes during the
    // call.
    WNDPROC super = self->m_pfnSuper;
    LRESULT result = ::CallWindowProc(super, window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
    {
        ::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
        self->m_pfnSuper = nullptr;
        self->OnNcDestroyed();
        // Last, because nothing touches the object afterwards, so an override may delete it.
        self->PostNcDestroy();
    }
    return result;
}

void CWnd::OnNcDestroyed()
{
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    Detach();
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    // m_hWnd is not cleared here; for a subclassed control, SubclassProc detaches while this call
    // runs.
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    try
    {
        DoDataExchange(&exchange);
    }
    catch (const CDataExchange::Failure&)
    {
        // A Failure thrown anywhere in DoDataExchange skips the remaining exchanges and ends here.
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*)
{
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::GetWindowText(CString& text) const
{
    // The length excludes the zero: for 5 characters GetBuffer gives room for 6 bytes, and 6 is
    // the limit passed on.
    int length = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, text.GetBuffer(length), length + 1);
    // The reported length can exceed the text actually copied, so the real end is searched for.
    text.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    HWND control = ::GetDlgItem(m_hWnd, id);
    // Emptied first, so a missing control gives an empty text and 0 instead of the caller's old
    // content.
    text.Empty();
    if (control == nullptr)
        return 0;
    FromHandle(control)->GetWindowText(text);
    return text.GetLength();
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    // Both ends are included, and the ids must be consecutive for the range to cover the group.
    for (int id = firstId; id <= lastId; ++id)
    {
        if (::IsDlgButtonChecked(m_hWnd, id))
            return id;
    }
    return 0;
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) const
{
    if (caption == nullptr)
    {
        CWinApp* app = AfxGetApp();
        caption = app ? static_cast<LPCSTR>(app->m_appName) : "Error";
    }
    return ::MessageBoxA(m_hWnd, text, caption, type);
}

CDC* CWnd::GetDC()
{
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* dc)
{
    if (dc == nullptr)
        return 0;
    // Read out first, so dc is no longer needed once its wrapper is released.
    HDC handle = dc->m_hDC;
    int released = ::ReleaseDC(m_hWnd, handle);
    CDC::ReleaseTemporary(handle);
    return released;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (DispatchToMap(message, wParam, lParam, result))
        return TRUE;
    // Menu and accelerator commands (no control) go on to the application.
    if (message == WM_COMMAND && lParam == 0)
    {
        // The low word is the command id and the high word the notification code, 0 for a menu and
        // 1 for an accelerator.
        if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(LOWORD(wParam), HIWORD(wParam)))
        {
            *result = 0;
            return TRUE;
        }
    }
    return FALSE;
}
