#include "hook/HookDecisions.h"

#include "hook/HookMessages.h"

namespace {

bool IsRelease(LPARAM flags)
{
    return (static_cast<DWORD>(flags) & 0x80000000u) != 0;
}

// Bit 30: the key was down already, so this press is an auto-repeat.
bool IsRepeat(LPARAM flags)
{
    return (static_cast<DWORD>(flags) & 0x40000000u) != 0;
}

// A stored key code that a key can have; another (0xFFFFFFFF, say) turns its combination off.
bool IsKeyCode(DWORD vk)
{
    return vk > 0 && vk < 0xFF;
}

// What a key's press decided, as the block keeps it until the release: the key, and the
// message its release posts (0: it passes).
DWORD Decision(WPARAM vk, UINT message)
{
    return static_cast<DWORD>(vk & 0xFFFF) | (static_cast<DWORD>(message) << 16);
}

struct Modifiers {
    DWORD shift, ctrl, alt;

    // Each must equal the stored state exactly.
    bool Match(DWORD shiftWanted, DWORD ctrlWanted, DWORD altWanted) const
    {
        return shift == shiftWanted && ctrl == ctrlWanted && alt == altWanted;
    }
};

// Shift first, then Alt, then Ctrl.
Modifiers ReadModifiers(ModifierReader readModifier)
{
    Modifiers now;
    now.shift = readModifier(VK_SHIFT);
    now.alt = readModifier(VK_MENU);
    now.ctrl = readModifier(VK_CONTROL);
    return now;
}

// The capture combination is tested first, so a stop combination equal to it never stops;
// one on the same key with other modifiers still does.
UINT Match(const volatile SharedHookState& state, WPARAM vk, const Modifiers& now)
{
    if (vk == state.keyCode && now.Match(state.shift, state.ctrl, state.alt))
        return WM_CAPTURE_NOW;
    if (vk == state.stopKeyCode && now.Match(state.stopShift, state.stopCtrl, state.stopAlt))
        return WM_STOP_SESSION;
    return 0;
}

HookVerdict Swallow(bool post, UINT message, LONG target)
{
    HookVerdict verdict;
    verdict.swallow = true;
    if (post) {
        verdict.message = message;
        verdict.target = static_cast<HWND>(LongToHandle(target));
    }
    return verdict;
}

// Tab and Shift+Tab, pressed or released, are the dialog's own keys; with Ctrl or Alt
// held, Tab is a combination like any other.
bool MovesFocus(WPARAM vk, ModifierReader readModifier)
{
    return vk == VK_TAB && readModifier(VK_CONTROL) == 0 && readModifier(VK_MENU) == 0;
}

} // namespace

DWORD ReadModifier(int vk)
{
    return static_cast<DWORD>(GetKeyState(vk)) & 0x80;
}

DWORD ReadKeyboardModifier(int vk)
{
    return (GetAsyncKeyState(vk) & 0x8000) != 0 ? 0x80 : 0;
}

ModifierReader ModifierReaderFor(DWORD thread, DWORD hookThread)
{
    return hookThread != 0 && thread == hookThread ? ReadKeyboardModifier : ReadModifier;
}

void NoteKeysDownAtArming(volatile SharedHookState& state, KeyDownReader isDown)
{
    const DWORD key = state.keyCode;
    const DWORD stopKey = state.stopKeyCode;
    state.pendingKey = IsKeyCode(key) && isDown(static_cast<int>(key)) ? Decision(key, 0) : 0;
    // A stop combination on the start key shares the start key's word.
    state.pendingStopKey =
        stopKey != key && IsKeyCode(stopKey) && isDown(static_cast<int>(stopKey)) ? Decision(stopKey, 0) : 0;
    state.pendingWnd = 0;
}

HookVerdict DecideKey(volatile SharedHookState& state, WPARAM vk, LPARAM flags, ModifierReader readModifier)
{
    const bool release = IsRelease(flags);

    // Key entry takes every keystroke but Tab and Shift+Tab, which move the focus out of
    // the key box as in any dialog; key capture is not looked at meanwhile.
    const LONG editWnd = state.editWnd;
    if (editWnd != 0) {
        if (MovesFocus(vk, readModifier))
            return HookVerdict();
        return Swallow(release, WM_HOOK_KEY, editWnd);
    }

    const bool captureKey = vk == state.keyCode;
    const bool stopKey = vk == state.stopKeyCode;
    if (!captureKey && !stopKey)
        return HookVerdict();

    // A combination is what was held when its key went down: a quick hand lets go of the
    // modifiers before the key, and a held key repeats. Each key keeps what its first press
    // decided, so that keys pressed over each other each do their own; its repeats and its
    // release carry it out, also once capture is off: the press was the session's.
    volatile DWORD& decision = captureKey ? state.pendingKey : state.pendingStopKey;
    const DWORD decided = decision;
    const bool pressSeen = decided != 0 && LOWORD(decided) == vk;
    const LONG keyWnd = state.keyWnd;
    if (release || IsRepeat(flags)) {
        if (pressSeen) {
            if (release)
                decision = 0;
            if (HIWORD(decided) == 0)
                return HookVerdict();
            return Swallow(release, HIWORD(decided), state.pendingWnd);
        }
        // Windows keeps some presses from every hook (Print Screen's for its own snapshot,
        // a hot key's for its program): such a release is decided by what is held now.
        if (!release || keyWnd == 0)
            return HookVerdict();
        const UINT message = Match(state, vk, ReadModifiers(readModifier));
        return message != 0 ? Swallow(true, message, keyWnd) : HookVerdict();
    }

    // A new press replaces what an earlier one decided (its release may have been lost).
    if (keyWnd == 0) {
        if (pressSeen)
            decision = 0;
        return HookVerdict();
    }
    const UINT message = Match(state, vk, ReadModifiers(readModifier));
    state.pendingWnd = keyWnd;
    decision = Decision(vk, message);
    return message != 0 ? Swallow(false, message, keyWnd) : HookVerdict();
}

MouseClass ClassifyMouseMessage(WPARAM mouseMessage)
{
    MouseClass result;
    switch (mouseMessage) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        result.message = WM_HOOK_MOUSEMOVE;
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        result.message = WM_HOOK_BUTTONDOWN;
        result.action = MouseAction::SetCapture;
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
        result.message = WM_HOOK_BUTTONUP;
        result.action = MouseAction::ReleaseCapture;
        break;
    default:
        break;
    }
    return result;
}

LPARAM PackScreenPoint(POINT pt)
{
    const DWORD packed = (static_cast<DWORD>(pt.x) & 0xFFFFu) | ((static_cast<DWORD>(pt.y) & 0xFFFFu) << 16);
    return static_cast<LPARAM>(packed);
}
