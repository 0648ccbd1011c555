// The hooks' decisions, event by event, without installing a hook.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>

#include "hook/HookDecisions.h"
#include "hook/HookMessages.h"

namespace {

const LPARAM kPress = 0x001E0001;           // repeat 1, scan code 0x1E
const LPARAM kRepeat = 0x401E0001;          // bit 30: the key was already down
const LPARAM kRelease = static_cast<LPARAM>(static_cast<LONG>(0xC01E0001u)); // bit 31 set
const LONG kEditWnd = 0x1234;
const LONG kKeyWnd = 0x5678;
const DWORD D = 0x80; // modifier down

// Modifier states the fake reader reports, and the order in which it was asked.
DWORD g_shift, g_ctrl, g_alt;
int g_reads;
DWORD FakeModifier(int vk)
{
    ++g_reads;
    switch (vk) {
    case VK_SHIFT: return g_shift;
    case VK_CONTROL: return g_ctrl;
    case VK_MENU: return g_alt;
    default: ADD_FAILURE() << "unexpected key state read " << vk; return 0;
    }
}

SharedHookState State(LONG editWnd, LONG keyWnd, DWORD key, DWORD s, DWORD c, DWORD a, DWORD stopKey, DWORD ss,
                      DWORD sc, DWORD sa)
{
    SharedHookState state = {};
    state.editWnd = editWnd;
    state.keyWnd = keyWnd;
    state.keyCode = key;
    state.shift = s;
    state.ctrl = c;
    state.alt = a;
    state.stopKeyCode = stopKey;
    state.stopShift = ss;
    state.stopCtrl = sc;
    state.stopAlt = sa;
    return state;
}

struct KeyCase {
    const char* what;
    SharedHookState state;
    WPARAM vk;
    LPARAM flags;
    DWORD shift, ctrl, alt; // modifiers down now
    UINT posted;            // 0: nothing
    LONG target;
    bool swallowed;
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c)
{
    return os << c.what;
}

const SharedHookState kOff = State(0, 0, 'A', 0, 0, 0, 'S', 0, 0, 0);
const SharedHookState kEntry = State(kEditWnd, 0, 0, 0, 0, 0, 0, 0, 0, 0);
const SharedHookState kEntryAndCapture = State(kEditWnd, kKeyWnd, 'A', 0, D, 0, 'S', 0, D, 0);
const SharedHookState kCtrlA = State(0, kKeyWnd, 'A', 0, D, 0, 'S', 0, D, 0);
const SharedHookState kPrint = State(0, kKeyWnd, VK_SNAPSHOT, 0, 0, 0, VK_ESCAPE, 0, 0, 0);
const SharedHookState kSameKeyOtherMods = State(0, kKeyWnd, 'A', 0, D, 0, 'A', D, 0, 0);
const SharedHookState kIdentical = State(0, kKeyWnd, 'A', 0, D, 0, 'A', 0, D, 0);
const SharedHookState kNoKey = State(0, kKeyWnd, 0xFFFFFFFF, 0, 0, 0, 0xFFFFFFFF, 0, 0, 0);
const SharedHookState kAllMods = State(0, kKeyWnd, VK_F9, D, D, D, VK_F10, D, 0, D);
// Stop combinations on the start key, told apart by their modifiers only.
const SharedHookState kPrintShiftPrint = State(0, kKeyWnd, VK_SNAPSHOT, 0, 0, 0, VK_SNAPSHOT, D, 0, 0);
const SharedHookState kShiftPrintPrint = State(0, kKeyWnd, VK_SNAPSHOT, D, 0, 0, VK_SNAPSHOT, 0, 0, 0);
const SharedHookState kCtrlF5F5 = State(0, kKeyWnd, VK_F5, 0, D, 0, VK_F5, 0, 0, 0);
const SharedHookState kCtrlF13ShiftF13 = State(0, kKeyWnd, VK_F13, 0, D, 0, VK_F13, D, 0, 0);

const KeyCase kKeyCases[] = {
    {"no mode: passes", kOff, 'A', kRelease, 0, 0, 0, 0, 0, false},
    {"entry: press swallowed, not posted", kEntry, 'A', kPress, 0, 0, 0, 0, 0, true},
    {"entry: repeat swallowed", kEntry, 'A', kRepeat, 0, 0, 0, 0, 0, true},
    {"entry: release posted", kEntry, 'A', kRelease, 0, 0, 0, WM_HOOK_KEY, kEditWnd, true},
    {"entry: Shift release posted", kEntry, VK_SHIFT, kRelease, 0, 0, 0, WM_HOOK_KEY, kEditWnd, true},
    {"entry: Alt (system key) swallowed", kEntry, VK_MENU, kPress, 0, 0, D, 0, 0, true},
    {"entry wins over capture: capture key", kEntryAndCapture, 'A', kRelease, 0, D, 0, WM_HOOK_KEY, kEditWnd, true},
    {"entry wins over capture: stop key", kEntryAndCapture, 'S', kRelease, 0, D, 0, WM_HOOK_KEY, kEditWnd, true},
    {"Ctrl+A: Ctrl press passes", kCtrlA, VK_CONTROL, kPress, 0, D, 0, 0, 0, false},
    {"Ctrl+A: A press swallowed", kCtrlA, 'A', kPress, 0, D, 0, 0, 0, true},
    {"Ctrl+A: A repeat swallowed", kCtrlA, 'A', kRepeat, 0, D, 0, 0, 0, true},
    {"Ctrl+A: A release posts capture", kCtrlA, 'A', kRelease, 0, D, 0, WM_CAPTURE_NOW, kKeyWnd, true},
    {"Ctrl+A: A released after Ctrl passes", kCtrlA, 'A', kRelease, 0, 0, 0, 0, 0, false},
    {"Ctrl+A: Ctrl+Shift+A passes", kCtrlA, 'A', kPress, D, D, 0, 0, 0, false},
    {"Ctrl+A: Ctrl+Alt+A passes", kCtrlA, 'A', kRelease, 0, D, D, 0, 0, false},
    {"Ctrl+A: other key passes", kCtrlA, 'B', kRelease, 0, D, 0, 0, 0, false},
    {"Ctrl+S: stop press swallowed", kCtrlA, 'S', kPress, 0, D, 0, 0, 0, true},
    {"Ctrl+S: stop release posts stop", kCtrlA, 'S', kRelease, 0, D, 0, WM_STOP_SESSION, kKeyWnd, true},
    {"Ctrl+S: S alone passes", kCtrlA, 'S', kRelease, 0, 0, 0, 0, 0, false},
    {"PRINTSCREEN: alone posts", kPrint, VK_SNAPSHOT, kRelease, 0, 0, 0, WM_CAPTURE_NOW, kKeyWnd, true},
    {"PRINTSCREEN: with Ctrl passes", kPrint, VK_SNAPSHOT, kRelease, 0, D, 0, 0, 0, false},
    {"stop on capture key: capture mods capture", kSameKeyOtherMods, 'A', kRelease, 0, D, 0, WM_CAPTURE_NOW, kKeyWnd,
     true},
    {"stop on capture key: stop mods stop", kSameKeyOtherMods, 'A', kRelease, D, 0, 0, WM_STOP_SESSION, kKeyWnd,
     true},
    {"stop on capture key: other mods pass", kSameKeyOtherMods, 'A', kRelease, D, D, 0, 0, 0, false},
    {"identical combinations: only capture", kIdentical, 'A', kRelease, 0, D, 0, WM_CAPTURE_NOW, kKeyWnd, true},
    {"0xFFFFFFFF never matches", kNoKey, 0xFF, kRelease, 0, 0, 0, 0, 0, false},
    {"all three modifiers", kAllMods, VK_F9, kRelease, D, D, D, WM_CAPTURE_NOW, kKeyWnd, true},
    {"stop with Shift+Alt", kAllMods, VK_F10, kRelease, D, 0, D, WM_STOP_SESSION, kKeyWnd, true},
    {"stop with Shift+Alt, Ctrl too", kAllMods, VK_F10, kRelease, D, D, D, 0, 0, false},
    {"PRINTSCREEN / SHIFT+PRINTSCREEN: start", kPrintShiftPrint, VK_SNAPSHOT, kRelease, 0, 0, 0, WM_CAPTURE_NOW,
     kKeyWnd, true},
    {"PRINTSCREEN / SHIFT+PRINTSCREEN: stop press", kPrintShiftPrint, VK_SNAPSHOT, kPress, D, 0, 0, 0, 0, true},
    {"PRINTSCREEN / SHIFT+PRINTSCREEN: stop", kPrintShiftPrint, VK_SNAPSHOT, kRelease, D, 0, 0, WM_STOP_SESSION,
     kKeyWnd, true},
    {"PRINTSCREEN / SHIFT+PRINTSCREEN: with Ctrl passes", kPrintShiftPrint, VK_SNAPSHOT, kRelease, 0, D, 0, 0, 0,
     false},
    {"SHIFT+PRINTSCREEN / PRINTSCREEN: start", kShiftPrintPrint, VK_SNAPSHOT, kRelease, D, 0, 0, WM_CAPTURE_NOW,
     kKeyWnd, true},
    {"SHIFT+PRINTSCREEN / PRINTSCREEN: stop", kShiftPrintPrint, VK_SNAPSHOT, kRelease, 0, 0, 0, WM_STOP_SESSION,
     kKeyWnd, true},
    {"CTRL+F5 / F5: start", kCtrlF5F5, VK_F5, kRelease, 0, D, 0, WM_CAPTURE_NOW, kKeyWnd, true},
    {"CTRL+F5 / F5: stop repeat", kCtrlF5F5, VK_F5, kRepeat, 0, 0, 0, 0, 0, true},
    {"CTRL+F5 / F5: stop", kCtrlF5F5, VK_F5, kRelease, 0, 0, 0, WM_STOP_SESSION, kKeyWnd, true},
    {"CTRL+F5 / F5: with Alt passes", kCtrlF5F5, VK_F5, kRelease, 0, 0, D, 0, 0, false},
    {"CTRL+F13 / SHIFT+F13: start", kCtrlF13ShiftF13, VK_F13, kRelease, 0, D, 0, WM_CAPTURE_NOW, kKeyWnd, true},
    {"CTRL+F13 / SHIFT+F13: stop", kCtrlF13ShiftF13, VK_F13, kRelease, D, 0, 0, WM_STOP_SESSION, kKeyWnd, true},
    {"CTRL+F13 / SHIFT+F13: both modifiers pass", kCtrlF13ShiftF13, VK_F13, kRelease, D, D, 0, 0, 0, false},
};

class KeyDecision : public testing::TestWithParam<KeyCase> {};

} // namespace

TEST_P(KeyDecision, PostsAndSwallowsAsTheCombinationsSay)
{
    const KeyCase& c = GetParam();
    g_shift = c.shift;
    g_ctrl = c.ctrl;
    g_alt = c.alt;
    const HookVerdict v = DecideKey(c.state, c.vk, c.flags, FakeModifier);
    const char* name = HookMessageName(v.message);
    EXPECT_EQ(v.message, c.posted) << (name ? name : "nothing");
    EXPECT_EQ(HandleToLong(v.target), c.target);
    EXPECT_EQ(v.swallow, c.swallowed);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyDecision, testing::ValuesIn(kKeyCases));

TEST(KeyDecisionReads, ModifiersOnlyForTheCombinationKeys)
{
    g_shift = g_ctrl = g_alt = 0;
    g_reads = 0;
    DecideKey(kCtrlA, 'B', kPress, FakeModifier);
    DecideKey(kEntry, 'A', kRelease, FakeModifier);
    DecideKey(kOff, 'A', kRelease, FakeModifier);
    EXPECT_EQ(g_reads, 0);
    DecideKey(kCtrlA, 'A', kPress, FakeModifier);
    EXPECT_EQ(g_reads, 3);
    // A stop combination on the start key is tested against the same reading.
    g_reads = 0;
    DecideKey(kCtrlF5F5, VK_F5, kRelease, FakeModifier);
    EXPECT_EQ(g_reads, 3);
}

TEST(KeyDecisionReads, NegativeWindowWordRoundTrips)
{
    // A 32-bit window word with the top bit set must come back as the same handle.
    const SharedHookState state = State(static_cast<LONG>(0x80001234u), 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const HookVerdict v = DecideKey(state, 'A', kRelease, FakeModifier);
    EXPECT_EQ(v.target, static_cast<HWND>(LongToHandle(static_cast<LONG>(0x80001234u))));
    EXPECT_EQ(HandleToLong(v.target), static_cast<LONG>(0x80001234u));
}

namespace {

struct MouseCase {
    WPARAM message;
    UINT posted;
    MouseAction action;
};

const MouseCase kMouseCases[] = {
    {WM_MOUSEMOVE, WM_HOOK_MOUSEMOVE, MouseAction::None},
    {WM_NCMOUSEMOVE, WM_HOOK_MOUSEMOVE, MouseAction::None},
    {WM_LBUTTONDOWN, WM_HOOK_BUTTONDOWN, MouseAction::SetCapture},
    {WM_RBUTTONDOWN, WM_HOOK_BUTTONDOWN, MouseAction::SetCapture},
    {WM_NCLBUTTONDOWN, WM_HOOK_BUTTONDOWN, MouseAction::SetCapture},
    {WM_NCRBUTTONDOWN, WM_HOOK_BUTTONDOWN, MouseAction::SetCapture},
    {WM_LBUTTONUP, WM_HOOK_BUTTONUP, MouseAction::ReleaseCapture},
    {WM_RBUTTONUP, WM_HOOK_BUTTONUP, MouseAction::ReleaseCapture},
    {WM_NCLBUTTONUP, WM_HOOK_BUTTONUP, MouseAction::ReleaseCapture},
    {WM_NCRBUTTONUP, WM_HOOK_BUTTONUP, MouseAction::ReleaseCapture},
    {WM_LBUTTONDBLCLK, 0, MouseAction::None},
    {WM_RBUTTONDBLCLK, 0, MouseAction::None},
    {WM_NCLBUTTONDBLCLK, 0, MouseAction::None},
    {WM_NCRBUTTONDBLCLK, 0, MouseAction::None},
    {WM_MBUTTONDOWN, 0, MouseAction::None},
    {WM_MBUTTONUP, 0, MouseAction::None},
    {WM_MBUTTONDBLCLK, 0, MouseAction::None},
    {WM_NCMBUTTONDOWN, 0, MouseAction::None},
    {WM_MOUSEWHEEL, 0, MouseAction::None},
    {0x020E /* WM_MOUSEHWHEEL */, 0, MouseAction::None},
    {WM_XBUTTONDOWN, 0, MouseAction::None},
};

} // namespace

TEST(MouseDecision, MessageTable)
{
    for (const MouseCase& c : kMouseCases) {
        const MouseClass m = ClassifyMouseMessage(c.message);
        EXPECT_EQ(m.message, c.posted) << "mouse message 0x" << std::hex << c.message;
        EXPECT_EQ(m.action, c.action) << "mouse message 0x" << std::hex << c.message;
    }
}

TEST(MouseDecision, ScreenPointPacking)
{
    struct {
        POINT pt;
        DWORD packed;
    } cases[] = {
        {{0, 0}, 0x00000000},       {{300, 250}, 0x00FA012C},   {{-5, 10}, 0x000AFFFB},
        {{10, -1}, 0xFFFF000A},     {{-1, -1}, 0xFFFFFFFF},     {{1023, 767}, 0x02FF03FF},
        {{-32768, 32767}, 0x7FFF8000}, {{70000, 0}, 0x00001170}, // only the low 16 bits of each
    };
    for (const auto& c : cases) {
        const LPARAM packed = PackScreenPoint(c.pt);
        EXPECT_EQ(static_cast<DWORD>(packed), c.packed) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(static_cast<short>(LOWORD(packed)), static_cast<short>(c.pt.x));
        EXPECT_EQ(static_cast<short>(HIWORD(packed)), static_cast<short>(c.pt.y));
    }
}
