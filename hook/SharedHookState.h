// The hook library's block of named shared memory. Window words hold 32-bit window
// handles (HandleToLong / LongToHandle), so both builds share one layout. The exports
// write it; the keyboard hook writes the pending words, as a key's release may reach another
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
    DWORD pendingKey;  // what the start key's press decided, until its release: its virtual-key
                       // code | the message the release posts << 16 (0: it passes); 0 = none
    DWORD pendingStopKey; // the same for the stop key when it is another key
    LONG pendingWnd;   // keyWnd when those presses were decided: their releases post there
};

static_assert(sizeof(SharedHookState) == 60, "fifteen 32-bit words");
static_assert(offsetof(SharedHookState, keyWnd) == 12, "keyWnd at 12");
static_assert(offsetof(SharedHookState, stopAlt) == 44, "stopAlt at 44");
static_assert(offsetof(SharedHookState, pendingKey) == 48, "pendingKey at 48");
static_assert(offsetof(SharedHookState, pendingStopKey) == 52, "pendingStopKey at 52");
static_assert(offsetof(SharedHookState, pendingWnd) == 56, "pendingWnd at 56");
