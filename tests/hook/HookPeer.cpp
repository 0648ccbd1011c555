// hook_peer: the second process of the hook tests.
//   hook_peer read                       prints the twelve words of the shared block
//   hook_peer call EXPORT [ARG...]       loads hook.dll, calls one export, prints its result
//   hook_peer window LOG [dblclks]       shows "hook peer" at 300,200 (400x300), takes the
//                                        foreground and appends every key and mouse message
//                                        it receives to LOG, one "NAME hex-wParam" a line;
//                                        "dblclks" gives its class CS_DBLCLKS; each key press
//                                        also logs "CURSOR cross" or "CURSOR other"
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hook/HookExports.h"
#include "hook/SharedHookState.h"

namespace {

// Window opens it before creating the window, because PeerProc writes to it without a check and
// messages can arrive while CreateWindowExA is still running.
FILE* g_log = nullptr;

// Cuts the executable's path after its last backslash and appends the library name, so
// C:\bin\hook_peer.exe gives C:\bin\hook.dll. The peer therefore uses the library lying beside it,
// whatever the current directory.
std::string HookPath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    return dir.substr(0, dir.find_last_of('\\') + 1) + "hook.dll";
}

// Loads the library before opening the block, since OpenFileMappingA finds only a block that
// exists already. Exit code 1 means that the library or the block could not be opened, and nothing
// is printed then.
int Read()
{
    HMODULE hook = LoadLibraryA(HookPath().c_str());
    if (!hook)
        return 1;
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, kSharedHookStateName);
    const auto* words = mapping ? static_cast<const DWORD*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) : nullptr;
    if (!words)
        return 1;
    // The count and the order must match BlockView::Words(), and the numbers are bare hex because
    // the tests read this line back with ParseWords.
    for (int i = 0; i < 12; ++i)
        std::printf("%lx%s", static_cast<unsigned long>(words[i]), i < 11 ? " " : "\n");
    UnmapViewOfFile(words);
    CloseHandle(mapping);
    FreeLibrary(hook);
    return 0;
}

// Base 0 lets the prefix choose the notation: 0x4321 is hex, 10 is decimal and 010 is octal 8. An
// argument left off the command line counts as 0, so trailing zeros may be omitted.
DWORD Arg(char** argv, int argc, int i)
{
    return i < argc ? static_cast<DWORD>(std::strtoul(argv[i], nullptr, 0)) : 0;
}

HWND WndArg(char** argv, int argc, int i)
{
    return static_cast<HWND>(LongToHandle(static_cast<LONG>(Arg(argv, argc, i))));
}

// Calls one export by name and prints its result. Each failure returns 1 before anything is
// printed; attachDll ends that way too, as the chain below has no branch for it.
int Call(int argc, char** argv)
{
    HMODULE hook = LoadLibraryA(HookPath().c_str());
    if (!hook)
        return 1;
    const std::string name = argv[2];
    if (!GetProcAddress(hook, name.c_str()))
        return 1;
    // Only freeDll assigns it. The other exports print 0, so for them the exit code is what tells
    // a caller that the call was made.
    unsigned long result = 0;
    if (name == "freeDll")
        result = BindHookExport<FreeDllFn>(hook, name.c_str())();
    else if (name == "attachWnd")
        BindHookExport<AttachWndFn>(hook, name.c_str())(WndArg(argv, argc, 3));
    else if (name == "attachEdit")
        BindHookExport<AttachEditFn>(hook, name.c_str())(WndArg(argv, argc, 3));
    else if (name == "attachKeyCapture")
        BindHookExport<AttachKeyCaptureFn>(hook, name.c_str())(WndArg(argv, argc, 3), Arg(argv, argc, 4), Arg(argv, argc, 5),
                                                   Arg(argv, argc, 6), Arg(argv, argc, 7), Arg(argv, argc, 8),
                                                   Arg(argv, argc, 9), Arg(argv, argc, 10), Arg(argv, argc, 11));
    else if (name == "detachWnd" || name == "detachEdit" || name == "detachKeyCapture")
        BindHookExport<DetachWndFn>(hook, name.c_str())();
    else
        return 1;
    std::printf("%lu\n", result);
    FreeLibrary(hook);
    return 0;
}

// Also serves as the log's filter: a message that yields null here is not written. Adding a case
// is enough to have another message logged.
const char* MessageName(UINT msg)
{
    switch (msg) {
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
    case WM_MBUTTONUP: return "WM_MBUTTONUP";
    case WM_MBUTTONDBLCLK: return "WM_MBUTTONDBLCLK";
    case WM_RBUTTONDBLCLK: return "WM_RBUTTONDBLCLK";
    case WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
    default: return nullptr;
    }
}

LRESULT CALLBACK PeerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (const char* name = MessageName(msg)) {
        // The wParam of a mouse move holds the button and modifier state, which is replaced by 0
        // so that these lines are all alike. Other messages keep theirs: pressing A logs
        // "WM_KEYDOWN 41".
        std::fprintf(g_log, "%s %lx\n", name, static_cast<unsigned long>(msg == WM_MOUSEMOVE ? 0 : wParam));
        // Comparing handles works because LoadCursor returns the same shared handle for a stock
        // cursor each time. WM_SYSKEYDOWN writes no cursor line.
        if (msg == WM_KEYDOWN)
            std::fprintf(g_log, "CURSOR %s\n", GetCursor() == LoadCursor(nullptr, IDC_CROSS) ? "cross" : "other");
        // Flushed after each message so that another process can read the log while the window is
        // still open.
        std::fflush(g_log);
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    // Logged messages are passed on too, so recording them does not change how the window behaves.
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

int Window(const char* logPath, bool doubleClicks)
{
    g_log = std::fopen(logPath, "w");
    if (!g_log)
        return 1;
    WNDCLASSA wc = {};
    // Without CS_DBLCLKS the system sends a second quick click as another button-down message, so
    // the WM_*BUTTONDBLCLK names appear in the log only with this style.
    wc.style = doubleClicks ? CS_DBLCLKS : 0;
    wc.lpfnWndProc = PeerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KelvoraHookPeer";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassA(&wc);
    // A bare popup has no caption or border, so its client area is the whole rectangle from
    // 300,200 to 700,500 and mouse messages there arrive as client messages, the kind MessageName
    // knows. Topmost keeps ordinary windows from covering it.
    HWND wnd = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "hook peer", WS_POPUP | WS_VISIBLE, 300, 200, 400, 300,
                               nullptr, nullptr, wc.hInstance, nullptr);
    if (!wnd)
        return 1;
    // Keyboard input goes to the focus window of the foreground thread, so the window needs both
    // calls to receive keys.
    SetForegroundWindow(wnd);
    SetFocus(wnd);
    // Limits the peer's life to 120000 ms, two minutes, even if nobody closes it. DispatchMessageA
    // calls the lambda directly; destroying the window leads PeerProc to post the quit message
    // that ends the loop.
    SetTimer(wnd, 1, 120000, [](HWND w, UINT, UINT_PTR, DWORD) { DestroyWindow(w); });
    MSG msg;
    // Ends on 0, the quit message, and also on -1, an error, which a plain truth test would take
    // for a message.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // Needed for the WM_CHAR lines: it posts the character message that follows a key press.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    std::fclose(g_log);
    return 0;
}

} // namespace

// Each mode checks argc before touching argv, so argv[2] exists whenever Call or Window uses it.
int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "read") == 0)
        return Read();
    if (argc >= 3 && std::strcmp(argv[1], "call") == 0)
        return Call(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "window") == 0)
        return Window(argv[2], argc >= 4 && std::strcmp(argv[3], "dblclks") == 0);
    // Goes to stderr, because callers parse what is written to stdout.
    std::fprintf(stderr, "hook_peer: bad arguments\n");
    return 1;
}
