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
// key or a key the layout does not type.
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

// Names the released key vk into `set`. A modifier key changes nothing and returns
// false. Otherwise the text becomes the key's name with its prefixes (empty when
// the key has no name); `live`, when given, replaces the set's modifier states first
// (also for a nameless key); the key code and the whole keystroke-flags word are
// taken only when the name is not empty, so a nameless key keeps the old codes.
bool NameKeyInto(const KeySetRef& set, UINT vk, DWORD keyFlags, const ModifierStates* live,
                 const BYTE keyState[256], KeyTranslator translate);
