// The hook library's exports as the program binds them by name (GetProcAddress on
// g_hookModule). Every argument is a 32-bit value; window handles travel as such.
#pragma once
#include <windows.h>

typedef BOOL(__cdecl* FreeDllFn)();
typedef HHOOK(__cdecl* AttachDllFn)();
typedef void(__cdecl* DetachWndFn)();
typedef void(__cdecl* AttachWndFn)(HWND wnd);
typedef void(__cdecl* DetachEditFn)();
typedef void(__cdecl* AttachEditFn)(HWND wnd);
typedef void(__cdecl* DetachKeyCaptureFn)();
typedef void(__cdecl* AttachKeyCaptureFn)(HWND wnd, UINT keyCode, DWORD shift, DWORD ctrl, DWORD alt,
                                         UINT stopKeyCode, DWORD stopShift, DWORD stopCtrl, DWORD stopAlt);

// Name and size of the named shared block that every process with the library opens.
const char* const kSharedHookStateName = "kelvoraHook";
const DWORD kSharedHookStateSize = 100;

// Looks up one export by name; nullptr when it is missing. The cast goes through the
// generic function pointer type, as the exports' types differ from FARPROC's.
template <typename Fn>
Fn BindHookExport(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
