/*
 * Turns a released key into the text and codes of a combination. NameKeyInto leads: it turns
 * modifiers away, takes a name from KeyName, which tries fixed names before the translator, and
 * has CombinationText add the prefixes. HeldKeysAllow is a separate gate that nothing here calls,
 * so its caller must ask it and keep chordRefused between releases.
 */
#include "triggers/KeyNames.h"

#include <cstring>

namespace {

struct NamedKey {
    UINT vk;
    const char* name;
};

// Keys whose layout translation is empty or misleading get a fixed name.
// VK_PRINT (42) and VK_NONAME (252) are deliberately absent: the layout names them.
const NamedKey kKeyNames[] = {
    {VK_BACK, "BACK"},       {VK_TAB, "TAB"},           {VK_CLEAR, "CLEAR"},
    {VK_RETURN, "RETURN"},   {VK_PAUSE, "PAUSE"},       {VK_CAPITAL, "CAPSLOCK"},
    {VK_ESCAPE, "ESCAPE"},   {VK_SPACE, "SPACE"},       {VK_PRIOR, "PAGEUP"},
    {VK_NEXT, "PAGEDOWN"},   {VK_END, "END"},           {VK_HOME, "HOME"},
    {VK_LEFT, "LEFT"},       {VK_UP, "UP"},             {VK_RIGHT, "RIGHT"},
    {VK_DOWN, "DOWN"},       {VK_SELECT, "SELECT"},     {VK_EXECUTE, "EXECUTE"},
    {VK_SNAPSHOT, "PRINTSCREEN"}, {VK_INSERT, "INSERT"}, {VK_DELETE, "DELETE"},
    {VK_HELP, "HELP"},       {VK_LWIN, "LWIN"},         {VK_RWIN, "RWIN"},
    {VK_APPS, "APPS"},       {VK_NUMLOCK, "NUMLOCK"},   {VK_SCROLL, "SCROLL"},
    {VK_ATTN, "ATTN"},       {VK_CRSEL, "CRSEL"},       {VK_EXSEL, "EXSEL"},
    {VK_EREOF, "EREOF"},     {VK_PLAY, "PLAY"},         {VK_ZOOM, "ZOOM"},
    {VK_PA1, "PA1"},         {VK_OEM_CLEAR, "OEM_CLEAR"},
};

// A character the box shows as something: no blank, no control character.
bool IsVisible(char c)
{
    // Where char is signed, codes from 0x80 up would be negative and fail the test; unsigned, an
    // accented letter such as 0xE9 passes.
    const unsigned char code = static_cast<unsigned char>(c);
    return code > ' ' && code != 0x7F;
}

// Keys whose states a stored combination keeps, on either side, and the mouse buttons.
bool IsNeverHeld(UINT vk)
{
    // The Windows keys are not listed, so they do count as held.
    switch (vk) {
    case VK_LBUTTON:
    case VK_RBUTTON:
    case VK_MBUTTON:
    case VK_XBUTTON1:
    case VK_XBUTTON2:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
        return true;
    default:
        return false;
    }
}

} // namespace

int LayoutTranslate(UINT vk, UINT scanCode, const BYTE keyState[256], char chars[2])
{
    // ToAscii packs up to two characters into this word, the first in the low byte: 0x0041 gives
    // 'A' and then '\0'.
    WORD buffer = 0;
    const int count = ToAscii(vk, scanCode, keyState, &buffer, 0);
    chars[0] = static_cast<char>(buffer & 0xFF);
    chars[1] = static_cast<char>(buffer >> 8);
    return count;
}

bool IsModifierKey(UINT vk)
{
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
}

CString FixedKeyName(UINT vk)
{
    CString name;
    if (vk >= VK_F1 && vk <= VK_F24) {
        // The codes are consecutive: VK_F5 - VK_F1 is 4, and adding 1 gives "F5".
        name.Format("F%d", static_cast<int>(vk - VK_F1 + 1));
        return name;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        name.Format("NUMPAD%d", static_cast<int>(vk - VK_NUMPAD0));
        return name;
    }
    for (const NamedKey& key : kKeyNames) {
        if (key.vk == vk) {
            name = key.name;
            break;
        }
    }
    return name;
}

CString KeyName(UINT vk, DWORD keyFlags, const BYTE keyState[256], KeyTranslator translate)
{
    CString name = FixedKeyName(vk);
    if (!name.IsEmpty())
        return name;

    BYTE withoutCtrl[256];
    std::memcpy(withoutCtrl, keyState, sizeof(withoutCtrl));
    // Only Ctrl is cleared, in a copy because the caller's array is const; Shift still affects the
    // translation.
    withoutCtrl[VK_CONTROL] = 0;

    // Two characters plus the terminator; capping count at 2 keeps chars[count] inside the array.
    char chars[3] = {};
    // Flags of 0x001E0001 give scan code 0x1E.
    int count = translate(vk, (keyFlags >> 16) & 0xFF, withoutCtrl, chars);
    if (count < 0)
        count = 0; // a dead key types nothing by itself
    if (count > 2)
        count = 2;
    for (int i = 0; i < count; ++i) {
        // One invisible character rejects the whole translation, and name is still empty here.
        if (!IsVisible(chars[i]))
            return name;
    }
    chars[count] = '\0';
    name = chars;
    name.MakeUpper();
    return name;
}

CString CombinationText(const CString& name, DWORD shift, DWORD alt, DWORD ctrl)
{
    // Each prefix goes in front, so the last one added stands first: "A" with all three becomes
    // "SHIFT+A", "ALT+SHIFT+A", then "CTRL+ALT+SHIFT+A".
    CString text = name;
    if (shift)
        text = CString("SHIFT+") + text;
    if (alt)
        text = CString("ALT+") + text;
    if (ctrl)
        text = CString("CTRL+") + text;
    return text;
}

ModifierStates CurrentModifierStates()
{
    ModifierStates states;
    // The mask drops the toggle bit, leaving 0 or 0x80.
    states.shift = GetKeyState(VK_SHIFT) & kModifierDown;
    states.alt = GetKeyState(VK_MENU) & kModifierDown;
    states.ctrl = GetKeyState(VK_CONTROL) & kModifierDown;
    return states;
}

bool NameKeyInto(const KeySetRef& set, UINT vk, DWORD keyFlags, const ModifierStates* live,
                 const BYTE keyState[256], KeyTranslator translate)
{
    if (IsModifierKey(vk))
        return false;

    const CString name = KeyName(vk, keyFlags, keyState, translate);
    if (name.IsEmpty())
        return false;
    // The members of set are references, so writing starts only after both refusals. Without live,
    // the states already in set supply the prefixes.
    if (live) {
        set.shift = live->shift;
        set.alt = live->alt;
        set.ctrl = live->ctrl;
    }
    set.keyCode = vk;
    set.keyFlags = keyFlags;
    set.text = CombinationText(name, set.shift, set.alt, set.ctrl);
    return true;
}

bool HeldKeysAllow(UINT vk, const BYTE keyState[256], bool& chordRefused)
{
    // Returning before chordRefused is touched means that releasing Shift in mid-chord does not
    // use up the pending refusal.
    if (IsModifierKey(vk))
        return true;
    for (UINT key = 0; key < 256; ++key) {
        if (key != vk && (keyState[key] & kModifierDown) && !IsNeverHeld(key)) {
            chordRefused = true;
            return false;
        }
    }
    // For Win+E, releasing E with the Windows key down sets the flag; releasing the Windows key
    // then finds nothing held, clears the flag and is refused too. The next lone key passes.
    if (chordRefused) {
        chordRefused = false;
        return false;
    }
    return true;
}
