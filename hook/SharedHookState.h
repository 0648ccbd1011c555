// The hook library's block of named shared memory. Window words hold 32-bit window
// handles (HandleToLong / LongToHandle), so both builds share one layout. The exports
// write it; the keyboard hook writes pendingKey, as a key's release may reach another
// process than its press did.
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
    DWORD pendingKey;  // the combination key whose press was swallowed, until its release:
                       // its virtual-key code | the message the release posts << 16; 0 = none
};

static_assert(sizeof(SharedHookState) == 52, "thirteen 32-bit words");
static_assert(offsetof(SharedHookState, keyWnd) == 12, "keyWnd at 12");
static_assert(offsetof(SharedHookState, stopAlt) == 44, "stopAlt at 44");
static_assert(offsetof(SharedHookState, pendingKey) == 48, "pendingKey at 48");
