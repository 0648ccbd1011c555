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

DWORD PendingKey(WPARAM vk, UINT message)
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

} // namespace

DWORD ReadModifier(int vk)
{
    return static_cast<DWORD>(GetKeyState(vk)) & 0x80;
}

HookVerdict DecideKey(volatile SharedHookState& state, WPARAM vk, LPARAM flags, ModifierReader readModifier)
{
    const bool release = IsRelease(flags);

    // Key entry takes every keystroke, and key capture is not looked at meanwhile.
    const LONG editWnd = state.editWnd;
    if (editWnd != 0)
        return Swallow(release, WM_HOOK_KEY, editWnd);

    const LONG keyWnd = state.keyWnd;
    if (keyWnd == 0)
        return HookVerdict();

    const bool captureKey = vk == state.keyCode;
    const bool stopKey = vk == state.stopKeyCode;
    if (!captureKey && !stopKey)
        return HookVerdict();

    // A combination is what was held when its key went down: a quick hand lets go of the
    // modifiers before the key, and a held key repeats. Its repeats and its release do
    // what its first press decided; one whose press passed passes too.
    const DWORD pending = state.pendingKey;
    const bool pressDecided = pending != 0 && LOWORD(pending) == vk;
    if (release || IsRepeat(flags)) {
        if (!pressDecided)
            return HookVerdict();
        if (release)
            state.pendingKey = 0;
        return Swallow(release, HIWORD(pending), keyWnd);
    }

    // The capture combination is tested first, so a stop combination equal to it never
    // stops; one on the same key with other modifiers still does.
    const Modifiers now = ReadModifiers(readModifier);
    UINT message = 0;
    if (captureKey && now.Match(state.shift, state.ctrl, state.alt))
        message = WM_CAPTURE_NOW;
    else if (stopKey && now.Match(state.stopShift, state.stopCtrl, state.stopAlt))
        message = WM_STOP_SESSION;
    if (message == 0) {
        // A new press of the key replaces what an earlier one decided.
        if (pressDecided)
            state.pendingKey = 0;
        return HookVerdict();
    }
    state.pendingKey = PendingKey(vk, message);
    return Swallow(false, message, keyWnd);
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
