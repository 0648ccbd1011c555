// wintool: answers the questions about Wine's windows, clipboard and registry that the
// X side cannot (Wine's child controls have no X windows of their own). The end-to-end
// harness runs it under Wine and parses its one-line-per-item output.
//
//   wintool desktop                       desktop size; starts Wine's desktop if needed
//   wintool hold                          stays on the desktop until ended: Wine's desktop lasts
//                                         while some process uses it
//   wintool windows                       every top-level window: hwnd visible x y r b "class" "title"
//   wintool find TITLE [TIMEOUT_MS]       hwnd and rectangle of the top-level window TITLE
//   wintool gone TITLE [TIMEOUT_MS]       waits until no top-level window has TITLE
//   wintool children TITLE                every descendant: id hwnd visible x y r b "class" "text"
//   wintool rect TITLE ID                 screen rectangle of the control ID: x y r b
//   wintool text TITLE ID                 the control's text
//   wintool wtext TITLE [ID]              the control's text (without ID: every descendant's, one
//                                         a line) as it stands in Unicode: UTF-16 code units in hex,
//                                         4 digits each, most significant first
//   wintool state TITLE ID                visible enabled checked focused (0/1 each)
//   wintool combo TITLE ID                selected index, then every item as index "text"
//   wintool foreground                    hwnd "class" "title" of the foreground window
//   wintool fronts MS                     for MS milliseconds, the foreground window each time it
//                                         changes (the first at once), as foreground prints it
//   wintool focus                         hwnd id "class" of the window with the focus
//   wintool clipformats                   every clipboard format: number "name"
//   wintool clipdib FILE.bmp              writes the clipboard's CF_DIB as a .bmp file
//   wintool clipput W H [SECONDS]         puts the test pattern (W x H, 24 bits) on the clipboard as
//                                         CF_DIB; keeps its owner window "wintool clipboard owner"
//                                         for SECONDS or until it is closed
//   wintool cliptext TEXT [SECONDS]       puts TEXT on the clipboard as CF_TEXT, kept as clipput keeps
//                                         its pattern
//   wintool pattern X Y W H [SECONDS]     shows the test pattern at X,Y (see PatternColour)
//   wintool form [SECONDS]                a small window with a button (1001, counts its clicks
//                                         in its text), an edit (1002), a drop-down list (1003:
//                                         alpha beta gamma delta) and a check box (1004)
//   wintool marked ANSWER|hung [SECONDS]  a hidden top-level window "Kelvora harness marked window"
//                                         that carries the running program's window property, as
//                                         another program's window may: it answers the program's
//                                         show request with the number ANSWER, or (hung) its thread
//                                         takes no message at all
//   wintool closing MS                    holds the running program's single-instance mark for MS
//                                         milliseconds with no marked window, as the program does
//                                         for a moment while it closes
//   wintool close TITLE                   posts WM_CLOSE to the top-level window TITLE
//   wintool keyup VK                      releases the key VK with SendInput without pressing it,
//                                         as Windows delivers Print Screen: its press stays with
//                                         the system, and programs and hooks get the release only
//   wintool key VK                        presses and releases the key VK with SendInput: it goes
//                                         to the window in front, as on Windows, whatever window
//                                         X gives the keyboard
//   wintool endsession TITLE              ends the Windows session for TITLE as the system does:
//                                         sends WM_QUERYENDSESSION, then WM_ENDSESSION with its
//                                         answer, and prints the answer (1: it may end)
//   wintool regget KEY VALUE              HKCU KEY: "dword N" or "sz TEXT"; exit 2 if missing
//   wintool regset KEY VALUE dword|sz DATA
//   wintool reglist KEY                   every value: name type data
//   wintool regdel KEY                    deletes KEY and its subkeys under HKCU
// Exit codes: 0 done, 2 not found / timed out, 3 bad use or failure;
// never 1: Wine ends a process it could not run with 1 (the harness then runs it again).
#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/tools/BitmapPixels.h"
#include "tests/tools/TestPattern.h"

namespace {

constexpr int kFailed = 3;

int Usage()
{
    std::fprintf(stderr, "wintool: bad arguments (see the comment at the top of wintool.cpp)\n");
    return kFailed;
}

std::string Quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out + "\"";
}

std::string WindowText(HWND wnd)
{
    char buf[1024] = {};
    // WM_GETTEXT works across processes for the standard controls.
    SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 1000, nullptr);
    return buf;
}

// The text in Unicode, hex-coded: the ANSI form would put other letters in for
// characters that the code page lacks, and stdout is read as ANSI.
std::string WideTextHex(HWND wnd)
{
    wchar_t buf[1024] = {};
    SendMessageTimeoutW(wnd, WM_GETTEXT, sizeof buf / sizeof buf[0], reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG,
                        1000, nullptr);
    std::string hex;
    for (const wchar_t* p = buf; *p; ++p) {
        char unit[8];
        std::snprintf(unit, sizeof unit, "%04x", static_cast<unsigned>(*p));
        hex += unit;
    }
    return hex;
}

BOOL CALLBACK PrintWideText(HWND wnd, LPARAM)
{
    std::printf("%s\n", WideTextHex(wnd).c_str());
    return TRUE;
}

std::string ClassOf(HWND wnd)
{
    char buf[256] = {};
    GetClassNameA(wnd, buf, sizeof buf);
    return buf;
}

unsigned long HandleWord(HWND wnd)
{
    return static_cast<unsigned long>(HandleToULong(wnd));
}

struct FindData {
    const char* title;
    HWND found;
};

// A top-level window's title without a message: a hung or busy window cannot stall the search.
std::string TitleOf(HWND wnd)
{
    char buf[1024] = {};
    GetWindowTextA(wnd, buf, sizeof buf);
    return buf;
}

BOOL CALLBACK FindTitle(HWND wnd, LPARAM param)
{
    auto* data = reinterpret_cast<FindData*>(param);
    if (TitleOf(wnd) == data->title) {
        data->found = wnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindTop(const char* title)
{
    FindData data = {title, nullptr};
    EnumWindows(FindTitle, reinterpret_cast<LPARAM>(&data));
    return data.found;
}

// Polls for TITLE; visible windows win over hidden ones of the same title.
HWND WaitTop(const char* title, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        HWND wnd = FindTop(title);
        if (wnd || GetTickCount() - start >= timeoutMs)
            return wnd;
        Sleep(50);
    }
}

HWND Control(const char* title, const char* idText)
{
    HWND top = FindTop(title);
    if (!top) {
        std::fprintf(stderr, "wintool: no window \"%s\"\n", title);
        return nullptr;
    }
    const int id = static_cast<int>(std::strtol(idText, nullptr, 0));
    HWND ctl = GetDlgItem(top, id);
    if (!ctl) {
        // Controls of child dialogs (parameter pages) are not direct children.
        struct Search {
            int id;
            HWND found;
        } search = {id, nullptr};
        EnumChildWindows(
            top,
            [](HWND wnd, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                if (GetDlgCtrlID(wnd) == s->id && IsWindowVisible(wnd)) {
                    s->found = wnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        ctl = search.found;
    }
    if (!ctl)
        std::fprintf(stderr, "wintool: no control %d in \"%s\"\n", id, title);
    return ctl;
}

int PrintRect(HWND wnd)
{
    RECT rc;
    GetWindowRect(wnd, &rc);
    std::printf("%ld %ld %ld %ld\n", rc.left, rc.top, rc.right, rc.bottom);
    return 0;
}

BOOL CALLBACK PrintTop(HWND wnd, LPARAM)
{
    RECT rc;
    GetWindowRect(wnd, &rc);
    std::printf("0x%lx %d %ld %ld %ld %ld %s %s\n", HandleWord(wnd), IsWindowVisible(wnd) ? 1 : 0, rc.left, rc.top,
                rc.right, rc.bottom, Quoted(ClassOf(wnd)).c_str(), Quoted(TitleOf(wnd)).c_str());
    return TRUE;
}

BOOL CALLBACK PrintChild(HWND wnd, LPARAM)
{
    RECT rc;
    GetWindowRect(wnd, &rc);
    std::printf("%d 0x%lx %d %ld %ld %ld %ld %s %s\n", GetDlgCtrlID(wnd), HandleWord(wnd), IsWindowVisible(wnd) ? 1 : 0,
                rc.left, rc.top, rc.right, rc.bottom, Quoted(ClassOf(wnd)).c_str(), Quoted(WindowText(wnd)).c_str());
    return TRUE;
}

int Combo(HWND combo)
{
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    std::printf("%ld\n", static_cast<long>(SendMessageA(combo, CB_GETCURSEL, 0, 0)));
    for (LRESULT i = 0; i < count; ++i) {
        // The wide form: Wine hands the ANSI form's text across processes as UTF-16.
        const LRESULT len = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
        std::wstring wide(len > 0 ? len + 1 : 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&wide[0]));
        char text[1024] = {};
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text, sizeof text - 1, nullptr, nullptr);
        std::printf("%ld %s\n", static_cast<long>(i), Quoted(text).c_str());
    }
    return 0;
}

int State(HWND ctl)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(ctl, nullptr), &info);
    const LRESULT check = SendMessageA(ctl, BM_GETCHECK, 0, 0);
    std::printf("%d %d %d %d\n", IsWindowVisible(ctl) ? 1 : 0, IsWindowEnabled(ctl) ? 1 : 0,
                check == BST_CHECKED ? 1 : 0, info.hwndFocus == ctl ? 1 : 0);
    return 0;
}

int Foreground()
{
    HWND wnd = GetForegroundWindow();
    std::printf("0x%lx %s %s\n", HandleWord(wnd), Quoted(wnd ? ClassOf(wnd) : "").c_str(),
                Quoted(wnd ? TitleOf(wnd) : "").c_str());
    return 0;
}

// Looks every millisecond: a window may be in front only for a moment.
int Fronts(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    HWND last = reinterpret_cast<HWND>(-1);
    do {
        HWND wnd = GetForegroundWindow();
        if (wnd != last) {
            Foreground();
            std::fflush(stdout);
            last = wnd;
        }
        Sleep(1);
    } while (GetTickCount() - start < milliseconds);
    return 0;
}

int Focus()
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(0, &info);
    HWND wnd = info.hwndFocus;
    std::printf("0x%lx %d %s\n", HandleWord(wnd), wnd ? GetDlgCtrlID(wnd) : 0, Quoted(wnd ? ClassOf(wnd) : "").c_str());
    return 0;
}

class ClipboardLock {
public:
    explicit ClipboardLock(HWND owner = nullptr)
    {
        for (int i = 0; i < 50 && !open_; ++i) {
            open_ = OpenClipboard(owner) != FALSE;
            if (!open_)
                Sleep(20);
        }
    }
    ~ClipboardLock()
    {
        if (open_)
            CloseClipboard();
    }
    ClipboardLock(const ClipboardLock&) = delete;
    ClipboardLock& operator=(const ClipboardLock&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_ = false;
};

int ClipFormats()
{
    ClipboardLock lock;
    if (!lock.IsOpen())
        return kFailed;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) {
        char name[256] = {};
        if (!GetClipboardFormatNameA(f, name, sizeof name)) {
            switch (f) {
            case CF_BITMAP: std::strcpy(name, "CF_BITMAP"); break;
            case CF_DIB: std::strcpy(name, "CF_DIB"); break;
            case CF_DIBV5: std::strcpy(name, "CF_DIBV5"); break;
            case CF_PALETTE: std::strcpy(name, "CF_PALETTE"); break;
            case CF_TEXT: std::strcpy(name, "CF_TEXT"); break;
            default: break;
            }
        }
        std::printf("%u %s\n", f, Quoted(name).c_str());
    }
    return 0;
}

// Colour-table size of a packed DIB, as the BITMAPINFOHEADER rules give it.
DWORD ColourTableBytes(const BITMAPINFOHEADER& h)
{
    DWORD colours = h.biClrUsed;
    if (colours == 0 && h.biBitCount <= 8)
        colours = 1u << h.biBitCount;
    DWORD bytes = colours * sizeof(RGBQUAD);
    if (h.biCompression == BI_BITFIELDS)
        bytes += 3 * sizeof(DWORD);
    return bytes;
}

int ClipDib(const char* path)
{
    ClipboardLock lock;
    if (!lock.IsOpen())
        return kFailed;
    HANDLE data = GetClipboardData(CF_DIB);
    if (!data) {
        std::fprintf(stderr, "wintool: no CF_DIB on the clipboard\n");
        return 2;
    }
    const SIZE_T size = GlobalSize(data);
    const void* dib = GlobalLock(data);
    if (!dib)
        return kFailed;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(dib);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfSize = static_cast<DWORD>(sizeof file + size);
    file.bfOffBits = static_cast<DWORD>(sizeof file + header->biSize + ColourTableBytes(*header));
    bool ok = false;
    if (FILE* f = std::fopen(path, "wb")) {
        ok = std::fwrite(&file, sizeof file, 1, f) == 1 && std::fwrite(dib, size, 1, f) == 1;
        ok = std::fclose(f) == 0 && ok;
    }
    GlobalUnlock(data);
    return ok ? 0 : 1;
}

// Puts block on the clipboard as format, owned by a window of this process that stays
// for SECONDS or until it is closed: Wine may drop the data of an owner that is gone.
int HoldOnClipboard(UINT format, HGLOBAL block, int seconds)
{
    // SetClipboardData needs an owner window: with none, EmptyClipboard leaves no owner.
    HWND owner = CreateWindowExA(0, "STATIC", "wintool clipboard owner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    bool put = false;
    {
        ClipboardLock lock(owner);
        put = lock.IsOpen() && EmptyClipboard() && SetClipboardData(format, block);
    }
    if (!put) {
        GlobalFree(block); // otherwise the clipboard owns the block now
        DestroyWindow(owner);
        return kFailed;
    }
    std::printf("0x%lx\n", HandleWord(owner));
    std::fflush(stdout);
    const DWORD start = GetTickCount();
    while (IsWindow(owner) && GetTickCount() - start < static_cast<DWORD>(seconds) * 1000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if (IsWindow(owner))
        DestroyWindow(owner);
    return 0;
}

int ClipPut(int w, int h, int seconds)
{
    const int stride = (w * 3 + 3) & ~3;
    const SIZE_T size = sizeof(BITMAPINFOHEADER) + static_cast<SIZE_T>(stride) * h;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return kFailed;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    *header = {};
    header->biSize = sizeof *header;
    header->biWidth = w;
    header->biHeight = h; // bottom row first
    header->biPlanes = 1;
    header->biBitCount = 24;
    BYTE* rows = reinterpret_cast<BYTE*>(header + 1);
    for (int y = 0; y < h; ++y) {
        BYTE* row = rows + static_cast<size_t>(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const COLORREF c = kelvora_test::PatternColour(x, y, w, h);
            row[x * 3] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
    }
    GlobalUnlock(block);
    return HoldOnClipboard(CF_DIB, block, seconds);
}

// The text as CF_TEXT (ANSI); the system offers it as Unicode text too.
int ClipText(const char* text, int seconds)
{
    const SIZE_T size = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return kFailed;
    std::memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    return HoldOnClipboard(CF_TEXT, block, seconds);
}

LRESULT CALLBACK PatternProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        RECT rc;
        GetClientRect(wnd, &rc);
        // Pixel by pixel through a DIB section: exact colours, no brush dithering.
        BITMAPINFO bi = {};
        bi.bmiHeader = kelvora_test::TopDown32(rc.right, rc.bottom);
        std::vector<uint32_t> pixels(static_cast<size_t>(rc.right) * rc.bottom);
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x)
                pixels[static_cast<size_t>(y) * rc.right + x] =
                    kelvora_test::PixelOf(kelvora_test::PatternColour(x, y, rc.right, rc.bottom));
        SetDIBitsToDevice(dc, 0, 0, rc.right, rc.bottom, 0, 0, 0, rc.bottom, pixels.data(), &bi, DIB_RGB_COLORS);
        EndPaint(wnd, &ps);
        return 0;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

int Pattern(int x, int y, int w, int h, int seconds)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PatternProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KelvoraTestPattern";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    // A caption-less popup: the client area starts exactly at (x, y).
    HWND wnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "Kelvora test pattern",
                               WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr, wc.hInstance, nullptr);
    if (!wnd)
        return kFailed;
    UpdateWindow(wnd);
    std::printf("0x%lx\n", HandleWord(wnd));
    std::fflush(stdout);
    SetTimer(wnd, 1, static_cast<UINT>(seconds) * 1000, [](HWND w, UINT, UINT_PTR, DWORD) { DestroyWindow(w); });
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

LRESULT CALLBACK FormProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == 1001 && HIWORD(wParam) == BN_CLICKED) {
        const int clicks = static_cast<int>(GetWindowLongPtrA(wnd, GWLP_USERDATA)) + 1;
        SetWindowLongPtrA(wnd, GWLP_USERDATA, clicks);
        char text[32];
        std::snprintf(text, sizeof text, "clicked %d", clicks);
        SetDlgItemTextA(wnd, 1001, text);
        return 0;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

int RunUntilClosed(HWND wnd, int seconds)
{
    SetTimer(wnd, 1, static_cast<UINT>(seconds) * 1000, [](HWND w, UINT, UINT_PTR, DWORD) { DestroyWindow(w); });
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageA(wnd, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

int Form(int seconds)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FormProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KelvoraHarnessForm";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&wc);
    HWND wnd = CreateWindowExA(WS_EX_CONTROLPARENT, wc.lpszClassName, "Kelvora harness form",
                               WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 200, 150, 320, 260, nullptr,
                               nullptr, wc.hInstance, nullptr);
    if (!wnd)
        return kFailed;
    auto child = [&](const char* cls, const char* text, DWORD style, int id, int x, int y, int w, int h) {
        return CreateWindowExA(std::strcmp(cls, "EDIT") == 0 ? WS_EX_CLIENTEDGE : 0, cls, text,
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, w, h, wnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), wc.hInstance, nullptr);
    };
    child("BUTTON", "not clicked", BS_PUSHBUTTON, 1001, 20, 20, 120, 28);
    child("EDIT", "", ES_AUTOHSCROLL, 1002, 20, 60, 200, 24);
    HWND combo = child("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 1003, 20, 100, 200, 150);
    for (const char* item : {"alpha", "beta", "gamma", "delta"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    child("BUTTON", "tick me", BS_AUTOCHECKBOX, 1004, 20, 140, 120, 24);
    SetForegroundWindow(wnd);
    std::printf("0x%lx\n", HandleWord(wnd));
    std::fflush(stdout);
    return RunUntilClosed(wnd, seconds);
}

UINT g_showRequest = 0;

LRESULT CALLBACK MarkedProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == g_showRequest && g_showRequest != 0)
        return GetWindowLongPtrA(wnd, GWLP_USERDATA);
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

// The names are the running program's own, written out here as another program would.
int Marked(const char* answer, int seconds)
{
    const bool hung = std::strcmp(answer, "hung") == 0;
    g_showRequest = RegisterWindowMessageA("Trevalt.Kelvora.ShowRunning");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MarkedProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KelvoraHarnessMarked";
    RegisterClassA(&wc);
    HWND wnd = CreateWindowExA(0, wc.lpszClassName, "Kelvora harness marked window", WS_OVERLAPPED, 0, 0, 100, 100,
                               nullptr, nullptr, wc.hInstance, nullptr);
    if (!wnd || g_showRequest == 0)
        return kFailed;
    SetWindowLongPtrA(wnd, GWLP_USERDATA, hung ? 0 : static_cast<LONG_PTR>(std::strtoll(answer, nullptr, 0)));
    SetPropA(wnd, "Trevalt.Kelvora.MainWindow", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(1)));
    std::printf("0x%lx\n", HandleWord(wnd));
    std::fflush(stdout);
    if (hung) {
        Sleep(static_cast<DWORD>(seconds) * 1000);
        return 0;
    }
    return RunUntilClosed(wnd, seconds);
}

int Closing(DWORD milliseconds)
{
    HANDLE mark = CreateMutexW(nullptr, FALSE, L"Local\\Trevalt.Kelvora");
    if (!mark)
        return kFailed;
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(milliseconds);
    CloseHandle(mark);
    return 0;
}

int RegGet(const char* key, const char* value)
{
    HKEY hk;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &hk) != ERROR_SUCCESS)
        return 2;
    BYTE data[4096] = {};
    DWORD type = 0, size = sizeof data - 1;
    const LONG rc = RegQueryValueExA(hk, value, nullptr, &type, data, &size);
    RegCloseKey(hk);
    if (rc != ERROR_SUCCESS)
        return 2;
    if (type == REG_DWORD)
        std::printf("dword %lu\n", static_cast<unsigned long>(*reinterpret_cast<DWORD*>(data)));
    else if (type == REG_SZ || type == REG_EXPAND_SZ)
        std::printf("sz %s\n", reinterpret_cast<char*>(data));
    else
        std::printf("type%lu %lu\n", static_cast<unsigned long>(type), static_cast<unsigned long>(size));
    return 0;
}

int RegSet(const char* key, const char* value, const char* type, const char* data)
{
    HKEY hk;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &hk, nullptr) != ERROR_SUCCESS)
        return kFailed;
    LONG rc;
    if (std::strcmp(type, "dword") == 0) {
        const DWORD n = static_cast<DWORD>(std::strtoul(data, nullptr, 0));
        rc = RegSetValueExA(hk, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n);
    } else if (std::strcmp(type, "sz") == 0) {
        rc = RegSetValueExA(hk, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                            static_cast<DWORD>(std::strlen(data) + 1));
    } else {
        rc = ERROR_INVALID_PARAMETER;
    }
    RegFlushKey(hk);
    RegCloseKey(hk);
    return rc == ERROR_SUCCESS ? 0 : 1;
}

INPUT KeyInput(WORD vk, DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    return input;
}

int KeyUpAlone(WORD vk)
{
    INPUT input = KeyInput(vk, KEYEVENTF_KEYUP);
    return SendInput(1, &input, sizeof input) == 1 ? 0 : kFailed;
}

int KeyStroke(WORD vk)
{
    INPUT inputs[] = {KeyInput(vk, 0), KeyInput(vk, KEYEVENTF_KEYUP)};
    return SendInput(2, inputs, sizeof inputs[0]) == 2 ? 0 : kFailed;
}

int RegList(const char* key)
{
    HKEY hk;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &hk) != ERROR_SUCCESS)
        return 2;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD nameLen = sizeof name, type = 0;
        BYTE data[4096] = {};
        DWORD size = sizeof data - 1;
        if (RegEnumValueA(hk, i, name, &nameLen, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        if (type == REG_DWORD)
            std::printf("%s dword %lu\n", Quoted(name).c_str(), static_cast<unsigned long>(*reinterpret_cast<DWORD*>(data)));
        else if (type == REG_SZ)
            std::printf("%s sz %s\n", Quoted(name).c_str(), Quoted(reinterpret_cast<char*>(data)).c_str());
        else
            std::printf("%s type%lu %lu\n", Quoted(name).c_str(), static_cast<unsigned long>(type),
                        static_cast<unsigned long>(size));
    }
    RegCloseKey(hk);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string cmd = argv[1];
    auto arg = [&](int i) { return i < argc ? argv[i] : nullptr; };
    auto timeoutArg = [&](int i) { return arg(i) ? static_cast<DWORD>(std::strtoul(arg(i), nullptr, 0)) : 0u; };

    if (cmd == "desktop") {
        RECT rc;
        GetWindowRect(GetDesktopWindow(), &rc);
        std::printf("%ld %ld %ld %ld\n", rc.left, rc.top, rc.right, rc.bottom);
        return 0;
    }
    if (cmd == "hold") {
        GetDesktopWindow();
        for (;;)
            Sleep(INFINITE);
    }
    if (cmd == "windows") {
        EnumWindows(PrintTop, 0);
        return 0;
    }
    if (cmd == "find" && arg(2)) {
        HWND wnd = WaitTop(arg(2), timeoutArg(3));
        if (!wnd)
            return 2;
        RECT rc;
        GetWindowRect(wnd, &rc);
        std::printf("0x%lx %d %ld %ld %ld %ld\n", HandleWord(wnd), IsWindowVisible(wnd) ? 1 : 0, rc.left, rc.top,
                    rc.right, rc.bottom);
        return 0;
    }
    if (cmd == "gone" && arg(2)) {
        const DWORD start = GetTickCount(), timeout = timeoutArg(3);
        while (FindTop(arg(2))) {
            if (GetTickCount() - start >= timeout)
                return 2;
            Sleep(50);
        }
        return 0;
    }
    if (cmd == "children" && arg(2)) {
        HWND top = FindTop(arg(2));
        if (!top)
            return 2;
        EnumChildWindows(top, PrintChild, 0);
        return 0;
    }
    if (cmd == "wtext" && arg(2) && !arg(3)) {
        HWND top = FindTop(arg(2));
        if (!top)
            return 2;
        EnumChildWindows(top, PrintWideText, 0);
        return 0;
    }
    if ((cmd == "rect" || cmd == "text" || cmd == "wtext" || cmd == "state" || cmd == "combo") && arg(3)) {
        HWND ctl = Control(arg(2), arg(3));
        if (!ctl)
            return 2;
        if (cmd == "rect")
            return PrintRect(ctl);
        if (cmd == "text") {
            std::printf("%s\n", WindowText(ctl).c_str());
            return 0;
        }
        if (cmd == "wtext") {
            std::printf("%s\n", WideTextHex(ctl).c_str());
            return 0;
        }
        if (cmd == "state")
            return State(ctl);
        return Combo(ctl);
    }
    if (cmd == "foreground")
        return Foreground();
    if (cmd == "fronts" && arg(2))
        return Fronts(static_cast<DWORD>(std::atoi(arg(2))));
    if (cmd == "focus")
        return Focus();
    if (cmd == "clipformats")
        return ClipFormats();
    if (cmd == "clipput" && arg(3))
        return ClipPut(std::atoi(arg(2)), std::atoi(arg(3)), arg(4) ? std::atoi(arg(4)) : 0);
    if (cmd == "cliptext" && arg(2))
        return ClipText(arg(2), arg(3) ? std::atoi(arg(3)) : 0);
    if (cmd == "clipdib" && arg(2))
        return ClipDib(arg(2));
    if (cmd == "pattern" && arg(5))
        return Pattern(std::atoi(arg(2)), std::atoi(arg(3)), std::atoi(arg(4)), std::atoi(arg(5)),
                       arg(6) ? std::atoi(arg(6)) : 60);
    if (cmd == "form")
        return Form(arg(2) ? std::atoi(arg(2)) : 60);
    if (cmd == "marked" && arg(2))
        return Marked(arg(2), arg(3) ? std::atoi(arg(3)) : 60);
    if (cmd == "closing" && arg(2))
        return Closing(static_cast<DWORD>(std::atoi(arg(2))));
    if (cmd == "keyup" && arg(2))
        return KeyUpAlone(static_cast<WORD>(std::strtoul(arg(2), nullptr, 0)));
    if (cmd == "key" && arg(2))
        return KeyStroke(static_cast<WORD>(std::strtoul(arg(2), nullptr, 0)));
    if (cmd == "close" && arg(2)) {
        HWND wnd = FindTop(arg(2));
        return wnd && PostMessageA(wnd, WM_CLOSE, 0, 0) ? 0 : 2;
    }
    if (cmd == "endsession" && arg(2)) {
        HWND wnd = FindTop(arg(2));
        if (!wnd)
            return 2;
        const bool mayEnd = SendMessageA(wnd, WM_QUERYENDSESSION, 0, 0) != 0;
        SendMessageA(wnd, WM_ENDSESSION, mayEnd, 0);
        std::printf("%d\n", mayEnd ? 1 : 0);
        return 0;
    }
    if (cmd == "regget" && arg(3))
        return RegGet(arg(2), arg(3));
    if (cmd == "regset" && arg(5))
        return RegSet(arg(2), arg(3), arg(4), arg(5));
    if (cmd == "reglist" && arg(2))
        return RegList(arg(2));
    if (cmd == "regdel" && arg(2)) {
        const DWORD rc = SHDeleteKeyA(HKEY_CURRENT_USER, arg(2));
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? 0 : 1;
    }
    return Usage();
}
