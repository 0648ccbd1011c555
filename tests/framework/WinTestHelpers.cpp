/*
 * Records and dismisses the message boxes a test provokes. The watcher's timer fires in the box's
 * own message loop; each tick goes through the thread's windows, copies a box's caption, owner,
 * text and icon into g_boxes, and closes it. List and timer id are global, so only one
 * MessageBoxWatcher may live at a time.
 */
#include "tests/framework/WinTestHelpers.h"
#include "framework/CWnd.h"

namespace
{
std::vector<SeenBox> g_boxes;
UINT_PTR g_timer = 0;

BOOL CALLBACK CollectChild(HWND child, LPARAM param)
{
    SeenBox* box = reinterpret_cast<SeenBox*>(param);
    char className[32] = "";
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") != 0 || !IsWindowVisible(child))
        return TRUE;
    LONG style = GetWindowLongA(child, GWL_STYLE);
    // The static types are numbers, not single bits, so the type field is masked out before
    // comparing.
    if ((style & SS_TYPEMASK) == SS_ICON)
    {
        if (SendMessage(child, STM_GETICON, 0, 0) != 0)
            box->hasIcon = true;
        return TRUE;
    }
    char text[1024] = "";
    GetWindowTextA(child, text, sizeof text);
    // Texts of several visible controls are joined without a separator.
    box->text += text;
    wchar_t wideText[1024] = L"";
    GetWindowTextW(child, wideText, 1024);
    box->wideText += wideText;
    return TRUE;
}

BOOL CALLBACK CloseBoxes(HWND window, LPARAM)
{
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    // Dialogs of the tests are attached to objects; message boxes are not.
    if (lstrcmpA(className, "#32770") != 0 || !IsWindowVisible(window) || CWnd::FromHandlePermanent(window))
        return TRUE;
    SeenBox box;
    char caption[512] = "";
    GetWindowTextA(window, caption, sizeof caption);
    box.caption = caption;
    box.owner = GetWindow(window, GW_OWNER);
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&box));
    g_boxes.push_back(box);
    // Hidden first, so a second timer tick cannot record the same box.
    ShowWindow(window, SW_HIDE);
    // OK comes first and decides where both buttons exist; Cancel serves a box without OK, such as
    // Retry/Cancel.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TRUE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), CloseBoxes, 0);
}
}

MessageBoxWatcher::MessageBoxWatcher()
{
    g_boxes.clear();
    g_timer = SetTimer(nullptr, 0, 30, OnTimer);
}

MessageBoxWatcher::~MessageBoxWatcher()
{
    KillTimer(nullptr, g_timer);
    g_timer = 0;
}

const std::vector<SeenBox>& MessageBoxWatcher::Boxes() const
{
    // This is the live list: it grows with later ticks, and the next watcher empties it.
    return g_boxes;
}
