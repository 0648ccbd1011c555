#include "hook/HookDecisions.h"

#include "hook/HookMessages.h"

namespace {

bool IsRelease(LPARAM flags)
{
    return (static_cast<DWORD>(flags) & 0x80000000u) != 0;
}

// Shift first, then Alt, then Ctrl; each must equal the stored state exactly.
bool ModifiersMatch(DWORD shift, DWORD ctrl, DWORD alt, ModifierReader readModifier)
{
    const DWORD shiftNow = readModifier(VK_SHIFT);
    const DWORD altNow = readModifier(VK_MENU);
    const DWORD ctrlNow = readModifier(VK_CONTROL);
    return shiftNow == shift && ctrlNow == ctrl && altNow == alt;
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

HookVerdict DecideKey(const volatile SharedHookState& state, WPARAM vk, LPARAM flags, ModifierReader readModifier)
{
    const bool release = IsRelease(flags);

    // Key entry takes every keystroke, and key capture is not looked at meanwhile.
    const LONG editWnd = state.editWnd;
    if (editWnd != 0)
        return Swallow(release, WM_HOOK_KEY, editWnd);

    const LONG keyWnd = state.keyWnd;
    if (keyWnd == 0)
        return HookVerdict();

    // The stop combination is tested only for keys other than the capture key.
    if (vk == state.keyCode) {
        if (!ModifiersMatch(state.shift, state.ctrl, state.alt, readModifier))
            return HookVerdict();
        return Swallow(release, WM_CAPTURE_NOW, keyWnd);
    }
    if (vk == state.stopKeyCode) {
        if (!ModifiersMatch(state.stopShift, state.stopCtrl, state.stopAlt, readModifier))
            return HookVerdict();
        return Swallow(release, WM_STOP_SESSION, keyWnd);
    }
    return HookVerdict();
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
