// What the keyboard and mouse hooks do with one event, as plain functions of the shared
// block and the event, so that every rule can be tested without installing a hook.
#pragma once
#include <windows.h>

#include "hook/SharedHookState.h"

// Whether to post, what and where, and whether to swallow the event.
struct HookVerdict {
    UINT message = 0; // 0: post nothing
    HWND target = nullptr;
    bool swallow = false;
};

// Reads a modifier's state as the hook compares it: 0x80 while it is down, else 0.
typedef DWORD (*ModifierReader)(int vk);
// From the key state of the thread the hook runs on: GetKeyState(vk) & 0x80.
DWORD ReadModifier(int vk);
// From the keyboard itself: GetAsyncKeyState.
DWORD ReadKeyboardModifier(int vk);

// The reader for a hook call on `thread`. For a program the system cannot load the library
// into (a Store app, one of the other bitness) it calls the hook on the thread that installed
// it, `hookThread`, whose key state is not that program's: there the keyboard's own is read.
ModifierReader ModifierReaderFor(DWORD thread, DWORD hookThread);

// Whether a key is down for the program that arms key capture.
typedef bool (*KeyDownReader)(int vk);

// Called as key capture is armed, before the window word is stored: a start or stop key
// already down went down before the session, so its repeats and its release pass on, as its
// press did. A key that is up stays undecided: its release alone (Print Screen's) is decided
// by what is held as it comes.
void NoteKeysDownAtArming(volatile SharedHookState& state, KeyDownReader isDown);

// The keyboard hook's decision for an HC_ACTION event. `state` is read word by word with
// plain loads, as another process may be changing it. In key entry every keystroke is
// swallowed and every release posted, but Tab and Shift+Tab pass. A combination key's
// first press stores what it decided (`pendingKey` for the start key, `pendingStopKey`
// for another stop key), which its repeats and its release carry out; a release whose
// press never came is decided by the modifiers held as it comes.
HookVerdict DecideKey(volatile SharedHookState& state, WPARAM vk, LPARAM flags,
                      ModifierReader readModifier = ReadModifier);

enum class MouseAction { None, SetCapture, ReleaseCapture };

struct MouseClass {
    UINT message = 0; // 0: not reported; the event passes on
    MouseAction action = MouseAction::None;
};

// Which notice a mouse message gives in mouse mode, and what it does to the capture.
MouseClass ClassifyMouseMessage(WPARAM mouseMessage);

// Screen coordinates packed as the notices carry them: the low 16 bits of each.
LPARAM PackScreenPoint(POINT pt);
