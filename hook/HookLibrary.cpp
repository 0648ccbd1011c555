// hook.dll: system-wide keyboard and mouse hooks that report to the program's windows
// through posted messages. The program arms them through the exports, which write the
// named shared block; the hook procedures read it in whatever process receives input,
// and the keyboard hook keeps there what a key's press decided, for its release.
#include <windows.h>

#include "hook/HookDecisions.h"
#include "hook/HookExports.h"
#include "hook/SharedHookState.h"

namespace {

// Per process: the system maps the library into every process its hooks watch.
HINSTANCE g_module = nullptr;
HHOOK g_keyboardHook = nullptr; // set only in the process that called attachDll
HHOOK g_mouseHook = nullptr;
DWORD g_hookThread = 0; // the thread that called attachDll, in that process only
HANDLE g_mapping = nullptr;
volatile SharedHookState* g_state = nullptr;
// The thread whose button press was swallowed and given the capture, until its release.
// Mouse mode may end between the two (a pick ends on the press): that release still
// belongs to the swallowed click and must not reach the window on its own.
volatile DWORD g_pressThread = 0;

// Plain aligned 32-bit stores: readers in other processes see the old or the new word.
void Store(volatile LONG& word, LONG value)
{
    word = value;
}

void Store(volatile DWORD& word, DWORD value)
{
    word = value;
}

LONG WindowWord(HWND wnd)
{
    return HandleToLong(wnd);
}

// Down for the program that arms key capture: its thread has taken the key's press and not
// yet its release (Return that pressed Capture), or the keyboard holds it down (a key pressed
// in another program and held).
bool KeyDownForArming(int vk)
{
    return (GetKeyState(vk) & 0x8000) != 0 || (GetAsyncKeyState(vk) & 0x8000) != 0;
}

// A call of user32 that not every Windows has; null where it is missing.
template <typename Fn>
Fn User32Call(const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

// Whether the system gives wnd's thread mouse points scaled to 96 DPI rather than in
// the screen's pixels: it does so for a program that is not DPI aware, on a scaled
// display.
bool SeesScaledPoints(HWND wnd)
{
    typedef HANDLE(WINAPI * ContextOfWindow)(HWND);
    typedef int(WINAPI * AwarenessOfContext)(HANDLE);
    typedef BOOL(WINAPI * ProcessIsAware)();
    const auto contextOf = User32Call<ContextOfWindow>("GetWindowDpiAwarenessContext");
    const auto awarenessOf = User32Call<AwarenessOfContext>("GetAwarenessFromDpiAwarenessContext");
    if (contextOf && awarenessOf) {
        const int unaware = 0; // DPI_AWARENESS_UNAWARE
        return awarenessOf(contextOf(wnd)) == unaware;
    }
    const auto processIsAware = User32Call<ProcessIsAware>("IsProcessDPIAware");
    return processIsAware && !processIsAware(); // before Vista nothing is scaled
}

// The point of a mouse event in the screen's own pixels, the ones kvor.exe (DPI aware)
// copies the screen in. The hook runs in the process the event is for, and sees the
// point as that process does.
POINT ScreenPixels(HWND wnd, POINT pt)
{
    if (!wnd || !SeesScaledPoints(wnd))
        return pt;
    typedef BOOL(WINAPI * LogicalToPhysical)(HWND, POINT*);
    // From Windows 8.1 on only the per-monitor call converts; before it, the plain one.
    auto convert = User32Call<LogicalToPhysical>("LogicalToPhysicalPointForPerMonitorDPI");
    if (!convert)
        convert = User32Call<LogicalToPhysical>("LogicalToPhysicalPoint");
    POINT physical = pt;
    if (convert && convert(wnd, &physical))
        return physical;
    return pt;
}

} // namespace

extern "C" LRESULT CALLBACK KeyboardProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION) {
        const HookVerdict verdict =
            DecideKey(*g_state, wParam, lParam, ModifierReaderFor(GetCurrentThreadId(), g_hookThread));
        if (verdict.message != 0)
            PostMessageA(verdict.target, verdict.message, wParam, lParam);
        if (verdict.swallow)
            return 1;
    }
    return CallNextHookEx(g_keyboardHook, nCode, wParam, lParam);
}

extern "C" LRESULT CALLBACK MouseProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    const LONG mouseWnd = nCode == HC_ACTION ? g_state->mouseWnd : 0;
    if (mouseWnd == 0) {
        if (nCode == HC_ACTION && g_pressThread != 0) {
            const MouseAction action = ClassifyMouseMessage(wParam).action;
            if (action == MouseAction::ReleaseCapture && g_pressThread == GetCurrentThreadId()) {
                g_pressThread = 0;
                ReleaseCapture();
                return 1;
            }
            if (action == MouseAction::SetCapture)
                g_pressThread = 0;
        }
        return CallNextHookEx(g_mouseHook, nCode, wParam, lParam);
    }

    const MOUSEHOOKSTRUCT* event = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    // The cross shows for every event while the mouse is armed, reported or not.
    SetCursor(LoadCursor(nullptr, IDC_CROSS));

    const MouseClass mouseClass = ClassifyMouseMessage(wParam);
    if (mouseClass.message == 0)
        return CallNextHookEx(g_mouseHook, nCode, wParam, lParam);

    // Capture keeps the moves and the release coming to this thread, and so to the hook.
    if (mouseClass.action == MouseAction::SetCapture) {
        SetCapture(event->hwnd);
        g_pressThread = GetCurrentThreadId();
    } else if (mouseClass.action == MouseAction::ReleaseCapture) {
        ReleaseCapture();
        g_pressThread = 0;
    }
    PostMessageA(static_cast<HWND>(LongToHandle(mouseWnd)), mouseClass.message, reinterpret_cast<WPARAM>(event->hwnd),
                 PackScreenPoint(ScreenPixels(event->hwnd, event->pt)));
    return 1;
}

extern "C" BOOL __cdecl freeDll()
{
    UnhookWindowsHookEx(g_keyboardHook);
    const BOOL removed = UnhookWindowsHookEx(g_mouseHook);
    g_hookThread = 0;
    return removed;
}

extern "C" HHOOK __cdecl attachDll()
{
    Store(g_state->mouseWnd, 0);
    Store(g_state->editWnd, 0);
    Store(g_state->reserved, 0);
    Store(g_state->keyWnd, 0);
    g_hookThread = GetCurrentThreadId();
    g_keyboardHook = SetWindowsHookExA(WH_KEYBOARD, KeyboardProc, g_module, 0);
    g_mouseHook = SetWindowsHookExA(WH_MOUSE, MouseProc, g_module, 0);
    return g_mouseHook;
}

extern "C" void __cdecl detachWnd()
{
    Store(g_state->mouseWnd, 0);
}

extern "C" void __cdecl attachWnd(HWND wnd)
{
    Store(g_state->mouseWnd, WindowWord(wnd));
    Store(g_state->reserved, 0);
}

extern "C" void __cdecl detachEdit()
{
    Store(g_state->editWnd, 0);
}

extern "C" void __cdecl attachEdit(HWND wnd)
{
    Store(g_state->editWnd, WindowWord(wnd));
    Store(g_state->reserved, 0);
}

extern "C" void __cdecl detachKeyCapture()
{
    Store(g_state->keyWnd, 0);
}

extern "C" void __cdecl attachKeyCapture(HWND wnd, UINT keyCode, DWORD shift, DWORD ctrl, DWORD alt, UINT stopKeyCode,
                                         DWORD stopShift, DWORD stopCtrl, DWORD stopAlt)
{
    // The window word last: a hook that sees the new window never pairs it with the
    // previous combination, nor with a press decided before.
    Store(g_state->keyCode, keyCode);
    Store(g_state->shift, shift);
    Store(g_state->ctrl, ctrl);
    Store(g_state->alt, alt);
    Store(g_state->stopKeyCode, stopKeyCode);
    Store(g_state->stopShift, stopShift);
    Store(g_state->stopCtrl, stopCtrl);
    Store(g_state->stopAlt, stopAlt);
    NoteKeysDownAtArming(*g_state, KeyDownForArming);
    Store(g_state->keyWnd, WindowWord(wnd));
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    g_module = instance;
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        // Created zeroed by the first process, opened by name by every later one.
        g_mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSharedHookStateSize,
                                       kSharedHookStateName);
        if (!g_mapping)
            return FALSE;
        g_state = static_cast<volatile SharedHookState*>(MapViewOfFile(g_mapping, FILE_MAP_WRITE, 0, 0, 0));
        return g_state != nullptr;
    case DLL_PROCESS_DETACH:
        if (g_state) {
            UnmapViewOfFile(const_cast<SharedHookState*>(g_state));
            g_state = nullptr;
        }
        if (g_mapping) {
            CloseHandle(g_mapping);
            g_mapping = nullptr;
        }
        return TRUE;
    default:
        return TRUE;
    }
}
