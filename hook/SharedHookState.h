// The hook library's block of named shared memory. Window words hold 32-bit window
// handles (HandleToLong / LongToHandle), so both builds share one layout.
#pragma once
#include <windows.h>

#include <cstddef>

struct SharedHookState {
    LONG mouseWnd;     // receives the mouse notices; 0 = mouse mode off
    LONG editWnd;      // receives every released key; 0 = key-entry mode off
    LONG reserved;     // written 0, never read
    LONG keyWnd;       // receives capture-now and end-session; 0 = key-capture mode off
    DWORD keyCode;     // capture combination: virtual-key code
    DWORD shift;       // and modifier states, each 0 or 0x80
    DWORD ctrl;
    DWORD alt;
    DWORD stopKeyCode; // stop combination
    DWORD stopShift;
    DWORD stopCtrl;
    DWORD stopAlt;
};

static_assert(sizeof(SharedHookState) == 48, "twelve 32-bit words");
static_assert(offsetof(SharedHookState, keyWnd) == 12, "keyWnd at 12");
static_assert(offsetof(SharedHookState, stopAlt) == 44, "stopAlt at 44");
