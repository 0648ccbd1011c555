// Names of key combinations as the key page shows them: "PRINTSCREEN", "F5",
// "NUMPAD0", or what the keyboard layout types for the key, upper-cased, with
// "CTRL+", "ALT+" and "SHIFT+" in front. Plain code: the layout's translation and
// the modifier states come in as arguments, so every rule is testable without a window.
#pragma once

#include <windows.h>

#include "framework/CString.h"

// A modifier state as the hook compares it: the key-state byte masked with 0x80.
const DWORD kModifierDown = 0x80;

// A keyboard layout's translation with ToAscii's contract: vk and scan code under a
// 256-byte key-state array give 0, 1 or 2 characters (the count is returned), or a
// negative count for a dead key.
using KeyTranslator = int (*)(UINT vk, UINT scanCode, const BYTE keyState[256], char chars[2]);

// The active layout of the calling thread (ToAscii, flags 0).
int LayoutTranslate(UINT vk, UINT scanCode, const BYTE keyState[256], char chars[2]);

// Shift, Ctrl and Alt are never named on their own.
bool IsModifierKey(UINT vk);

// The fixed name of vk: "F1".."F24", "NUMPAD0".."NUMPAD9" or the key-name table's
// entry; empty for a key that the layout names.
CString FixedKeyName(UINT vk);

// The name of a key that is not a modifier: its fixed name, else the upper-cased
// translation of vk and the scan code (bits 16-23 of keyFlags) under keyState with
// Ctrl taken out, so Ctrl+A names "A" and not a control character. Empty for a dead
// key, a key the layout does not type, and one it types as a blank or a control
// character (Ctrl+Pause, say), none of which would show in the box.
CString KeyName(UINT vk, DWORD keyFlags, const BYTE keyState[256], KeyTranslator translate);

// "CTRL+", "ALT+" and "SHIFT+", each only when its state is non-zero, then the name.
CString CombinationText(const CString& name, DWORD shift, DWORD alt, DWORD ctrl);

struct ModifierStates {
    DWORD shift;
    DWORD alt;
    DWORD ctrl;
};

// The modifier states of the calling thread at this moment (GetKeyState & 0x80,
// read Shift, Alt, Ctrl).
ModifierStates CurrentModifierStates();

// One combination being edited: its text and what the hook compares.
struct KeySetRef {
    CString& text;
    UINT& keyCode;
    DWORD& keyFlags;
    DWORD& shift;
    DWORD& alt;
    DWORD& ctrl;
};

// A stored combination is a key with the states of Shift, Ctrl and Alt. A key released
// while another key is held (a Windows key, or AltGr where the layout makes it a key of
// its own) cannot be stored exactly, and the hook would then fire on the key alone; it
// is refused. So is the release that ends such a chord, which would otherwise store the
// held key alone (Win+E as the bare Windows key). A key pressed and released alone is
// kept, the Windows key too. keyState is the thread's key state as the release is
// handled; Shift, Ctrl, Alt, the mouse buttons and the released key itself count as
// not held. chordRefused carries a refused chord from one release to the next (false
// when key entry starts). Modifier keys are let through: naming ignores them anyway.
bool HeldKeysAllow(UINT vk, const BYTE keyState[256], bool& chordRefused);

// Names the released key vk into `set` and returns true: the text becomes the key's
// name with its prefixes, the key code and the whole keystroke-flags word are taken,
// and `live`, when given, replaces the set's modifier states first. A modifier key and
// a key without a name change nothing and return false, so the box keeps the
// combination it held.
bool NameKeyInto(const KeySetRef& set, UINT vk, DWORD keyFlags, const ModifierStates* live,
                 const BYTE keyState[256], KeyTranslator translate);
