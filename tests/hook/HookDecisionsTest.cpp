// The hooks' decisions, event by event, without installing a hook.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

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

// One keystroke: the key, press, repeat or release, the modifiers down as it arrives, and
// what the hook does with it.
struct Key {
    WPARAM vk;
    LPARAM flags;
    DWORD shift, ctrl, alt; // modifiers down now
    UINT posted;            // 0: nothing; key entry's post goes to kEditWnd, the others to kKeyWnd
    bool swallowed;
};

// Keystrokes in order, each decided on the block as the ones before left it.
struct KeyCase {
    const char* what;
    SharedHookState state;
    std::vector<Key> keys;
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c)
{
    return os << c.what;
}

LONG TargetOf(UINT posted)
{
    return posted == WM_HOOK_KEY ? kEditWnd : posted != 0 ? kKeyWnd : 0;
}

// Decides `key` on `state` and checks the verdict; `context` names the case and step.
void Expect(SharedHookState& state, const Key& key, const std::string& context)
{
    g_shift = key.shift;
    g_ctrl = key.ctrl;
    g_alt = key.alt;
    const HookVerdict v = DecideKey(state, key.vk, key.flags, FakeModifier);
    const char* name = HookMessageName(v.message);
    EXPECT_EQ(v.message, key.posted) << context << ": " << (name ? name : "nothing");
    EXPECT_EQ(HandleToLong(v.target), TargetOf(key.posted)) << context;
    EXPECT_EQ(v.swallow, key.swallowed) << context;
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
const SharedHookState kCtrlF5F5 = State(0, kKeyWnd, VK_F5, 0, D, 0, VK_F5, 0, 0, 0);
const SharedHookState kF5F9 = State(0, kKeyWnd, VK_F5, 0, 0, 0, VK_F9, 0, 0, 0);
const SharedHookState kCtrlF5F9 = State(0, kKeyWnd, VK_F5, 0, D, 0, VK_F9, 0, 0, 0);

const KeyCase kKeyCases[] = {
    {"no mode: passes", kOff, {{'A', kPress, 0, 0, 0, 0, false}, {'A', kRelease, 0, 0, 0, 0, false}}},
    {"entry: press and repeat swallowed, release posted", kEntry,
     {{'A', kPress, 0, 0, 0, 0, true}, {'A', kRepeat, 0, 0, 0, 0, true}, {'A', kRelease, 0, 0, 0, WM_HOOK_KEY, true}}},
    {"entry: a release alone posted", kEntry, {{VK_SHIFT, kRelease, 0, 0, 0, WM_HOOK_KEY, true}}},
    {"entry: Alt (system key) swallowed", kEntry, {{VK_MENU, kPress, 0, 0, D, 0, true}}},
    // Was: swallowed and posted, so that the key box took Tab for its key and kept the focus.
    {"entry: Tab and Shift+Tab pass, to move the focus", kEntry,
     {{VK_TAB, kPress, 0, 0, 0, 0, false}, {VK_TAB, kRepeat, 0, 0, 0, 0, false}, {VK_TAB, kRelease, 0, 0, 0, 0, false},
      {VK_SHIFT, kPress, D, 0, 0, 0, true}, {VK_TAB, kPress, D, 0, 0, 0, false},
      {VK_TAB, kRelease, D, 0, 0, 0, false}, {VK_SHIFT, kRelease, 0, 0, 0, WM_HOOK_KEY, true}}},
    {"entry: Ctrl+Tab and Alt+Tab are combinations like any other", kEntry,
     {{VK_TAB, kPress, 0, D, 0, 0, true}, {VK_TAB, kRelease, 0, D, 0, WM_HOOK_KEY, true},
      {VK_TAB, kPress, D, 0, D, 0, true}, {VK_TAB, kRelease, D, 0, D, WM_HOOK_KEY, true}}},
    {"entry: Return and Escape are taken", kEntry,
     {{VK_RETURN, kPress, 0, 0, 0, 0, true}, {VK_RETURN, kRelease, 0, 0, 0, WM_HOOK_KEY, true},
      {VK_ESCAPE, kPress, 0, 0, 0, 0, true}, {VK_ESCAPE, kRelease, 0, 0, 0, WM_HOOK_KEY, true}}},
    {"entry wins over capture", kEntryAndCapture,
     {{'A', kPress, 0, D, 0, 0, true}, {'A', kRelease, 0, D, 0, WM_HOOK_KEY, true},
      {'S', kPress, 0, D, 0, 0, true}, {'S', kRelease, 0, D, 0, WM_HOOK_KEY, true}}},
    {"Ctrl+A: swallowed from press to release, which posts once", kCtrlA,
     {{VK_CONTROL, kPress, 0, D, 0, 0, false}, {'A', kPress, 0, D, 0, 0, true}, {'A', kRepeat, 0, D, 0, 0, true},
      {'A', kRepeat, 0, D, 0, 0, true}, {'A', kRelease, 0, D, 0, WM_CAPTURE_NOW, true},
      {VK_CONTROL, kRelease, 0, 0, 0, 0, false}}},
    // Was: the release passed and nothing was posted, although the press was swallowed.
    {"Ctrl+A: Ctrl let go before A still captures", kCtrlA,
     {{'A', kPress, 0, D, 0, 0, true}, {VK_CONTROL, kRelease, 0, 0, 0, 0, false},
      {'A', kRepeat, 0, 0, 0, 0, true}, {'A', kRelease, 0, 0, 0, WM_CAPTURE_NOW, true}}},
    {"Ctrl+A: A down first, Ctrl added while it repeats: passes", kCtrlA,
     {{'A', kPress, 0, 0, 0, 0, false}, {VK_CONTROL, kPress, 0, D, 0, 0, false}, {'A', kRepeat, 0, D, 0, 0, false},
      {'A', kRelease, 0, D, 0, 0, false}}},
    {"Ctrl+A: Ctrl+Shift+A passes, Shift let go first too", kCtrlA,
     {{'A', kPress, D, D, 0, 0, false}, {VK_SHIFT, kRelease, 0, D, 0, 0, false}, {'A', kRelease, 0, D, 0, 0, false}}},
    {"Ctrl+A: Ctrl+Alt+A passes", kCtrlA, {{'A', kPress, 0, D, D, 0, false}, {'A', kRelease, 0, D, D, 0, false}}},
    {"Ctrl+A: other key passes", kCtrlA, {{'B', kPress, 0, D, 0, 0, false}, {'B', kRelease, 0, D, 0, 0, false}}},
    // Was: passed whatever was held. Windows keeps some presses from every hook (Print
    // Screen's, a hot key's): such a release is decided by what is held as it comes.
    {"Ctrl+A: a release whose press was not seen, with Ctrl, captures", kCtrlA,
     {{'A', kRelease, 0, D, 0, WM_CAPTURE_NOW, true}}},
    {"Ctrl+A: a release whose press was not seen, without Ctrl, passes", kCtrlA, {{'A', kRelease, 0, 0, 0, 0, false}}},
    {"Ctrl+A: a repeat whose press was not seen passes", kCtrlA, {{'A', kRepeat, 0, D, 0, 0, false}}},
    {"Ctrl+A: a press whose release was lost is replaced by the next press", kCtrlA,
     {{'A', kPress, 0, D, 0, 0, true}, {'A', kPress, 0, 0, 0, 0, false}, {'A', kRelease, 0, D, 0, 0, false},
      {'A', kPress, 0, D, 0, 0, true}, {'A', kRelease, 0, 0, 0, WM_CAPTURE_NOW, true}}},
    {"Ctrl+S: stop", kCtrlA, {{'S', kPress, 0, D, 0, 0, true}, {'S', kRelease, 0, D, 0, WM_STOP_SESSION, true}}},
    {"Ctrl+S: S alone passes", kCtrlA, {{'S', kPress, 0, 0, 0, 0, false}, {'S', kRelease, 0, 0, 0, 0, false}}},
    {"PRINTSCREEN: alone posts", kPrint,
     {{VK_SNAPSHOT, kPress, 0, 0, 0, 0, true}, {VK_SNAPSHOT, kRelease, 0, 0, 0, WM_CAPTURE_NOW, true}}},
    {"PRINTSCREEN: with Ctrl passes", kPrint,
     {{VK_SNAPSHOT, kPress, 0, D, 0, 0, false}, {VK_SNAPSHOT, kRelease, 0, D, 0, 0, false}}},
    {"PRINTSCREEN: its release alone, as Windows delivers it, posts", kPrint,
     {{VK_SNAPSHOT, kRelease, 0, 0, 0, WM_CAPTURE_NOW, true}, {VK_SNAPSHOT, kRelease, 0, 0, 0, WM_CAPTURE_NOW, true}}},
    {"PRINTSCREEN: its release alone with Ctrl passes", kPrint, {{VK_SNAPSHOT, kRelease, 0, D, 0, 0, false}}},
    // Was: the second press took the first one's decision, whose release then passed.
    {"F5 / F9: start down, stop down, start up, stop up: a picture, then the end", kF5F9,
     {{VK_F5, kPress, 0, 0, 0, 0, true}, {VK_F9, kPress, 0, 0, 0, 0, true}, {VK_F9, kRepeat, 0, 0, 0, 0, true},
      {VK_F5, kRelease, 0, 0, 0, WM_CAPTURE_NOW, true}, {VK_F9, kRelease, 0, 0, 0, WM_STOP_SESSION, true}}},
    {"F5 / F9: stop down, start down, stop up, start up: the end, then the start's request", kF5F9,
     {{VK_F9, kPress, 0, 0, 0, 0, true}, {VK_F5, kPress, 0, 0, 0, 0, true}, {VK_F5, kRepeat, 0, 0, 0, 0, true},
      {VK_F9, kRelease, 0, 0, 0, WM_STOP_SESSION, true}, {VK_F5, kRelease, 0, 0, 0, WM_CAPTURE_NOW, true}}},
    {"CTRL+F5 / F9: Ctrl let go, stop struck while the start key is down", kCtrlF5F9,
     {{VK_CONTROL, kPress, 0, D, 0, 0, false}, {VK_F5, kPress, 0, D, 0, 0, true}, {VK_CONTROL, kRelease, 0, 0, 0, 0, false},
      {VK_F9, kPress, 0, 0, 0, 0, true}, {VK_F9, kRelease, 0, 0, 0, WM_STOP_SESSION, true},
      {VK_F5, kRelease, 0, 0, 0, WM_CAPTURE_NOW, true}}},
    {"CTRL+F5 / F9: a passing start key down, then the stop: each as pressed", kCtrlF5F9,
     {{VK_F5, kPress, 0, 0, 0, 0, false}, {VK_F9, kPress, 0, 0, 0, 0, true}, {VK_CONTROL, kPress, 0, D, 0, 0, false},
      {VK_F5, kRelease, 0, D, 0, 0, false}, {VK_F9, kRelease, 0, D, 0, WM_STOP_SESSION, true}}},
    {"stop on capture key", kSameKeyOtherMods,
     {{'A', kPress, 0, D, 0, 0, true}, {'A', kRelease, 0, D, 0, WM_CAPTURE_NOW, true},
      {'A', kPress, D, 0, 0, 0, true}, {'A', kRelease, D, 0, 0, WM_STOP_SESSION, true},
      {'A', kPress, D, D, 0, 0, false}, {'A', kRelease, D, D, 0, 0, false}}},
    {"identical combinations: only capture", kIdentical,
     {{'A', kPress, 0, D, 0, 0, true}, {'A', kRelease, 0, D, 0, WM_CAPTURE_NOW, true}}},
    {"0xFFFFFFFF never matches", kNoKey,
     {{0xFF, kPress, 0, 0, 0, 0, false}, {0xFF, kRelease, 0, 0, 0, 0, false}}},
    {"all three modifiers", kAllMods,
     {{VK_F9, kPress, D, D, D, 0, true}, {VK_F9, kRelease, D, D, D, WM_CAPTURE_NOW, true}}},
    {"stop with Shift+Alt", kAllMods,
     {{VK_F10, kPress, D, 0, D, 0, true}, {VK_F10, kRelease, D, 0, D, WM_STOP_SESSION, true}}},
    {"stop with Shift+Alt, Ctrl too", kAllMods,
     {{VK_F10, kPress, D, D, D, 0, false}, {VK_F10, kRelease, D, D, D, 0, false}}},
    {"CTRL+F5 / F5: a stop held down repeats as a stop", kCtrlF5F5,
     {{VK_F5, kPress, 0, 0, 0, 0, true}, {VK_F5, kRepeat, 0, D, 0, 0, true}, {VK_F5, kRepeat, 0, 0, 0, 0, true},
      {VK_F5, kRelease, 0, D, 0, WM_STOP_SESSION, true}}},
    {"CTRL+F5 / F5: with Alt passes", kCtrlF5F5,
     {{VK_F5, kPress, 0, 0, D, 0, false}, {VK_F5, kRepeat, 0, 0, 0, 0, false}, {VK_F5, kRelease, 0, 0, 0, 0, false}}},
};

class KeyDecision : public testing::TestWithParam<KeyCase> {};

} // namespace

TEST_P(KeyDecision, PostsAndSwallowsAsTheCombinationsSay)
{
    const KeyCase& c = GetParam();
    SharedHookState state = c.state;
    for (size_t i = 0; i < c.keys.size(); ++i)
        Expect(state, c.keys[i], std::string(c.what) + ", keystroke #" + std::to_string(i));
}

INSTANTIATE_TEST_SUITE_P(Table, KeyDecision, testing::ValuesIn(kKeyCases));

namespace {

enum Modifier { S = 1, C = 2, A = 4 };

struct Combination {
    WPARAM vk;
    int modifiers; // S, C and A or-ed
};

// A start and a stop combination, and one on their keys that matches neither.
struct PairCase {
    const char* what;
    Combination start, stop, neither;
};

std::ostream& operator<<(std::ostream& os, const PairCase& c)
{
    return os << c.what;
}

const PairCase kPairCases[] = {
    {"CTRL+F5 / F5", {VK_F5, C}, {VK_F5, 0}, {VK_F5, A}},
    {"SHIFT+PRINTSCREEN / PRINTSCREEN", {VK_SNAPSHOT, S}, {VK_SNAPSHOT, 0}, {VK_SNAPSHOT, C}},
    {"PRINTSCREEN / SHIFT+PRINTSCREEN", {VK_SNAPSHOT, 0}, {VK_SNAPSHOT, S}, {VK_SNAPSHOT, C}},
    {"PRINTSCREEN / CTRL+PRINTSCREEN", {VK_SNAPSHOT, 0}, {VK_SNAPSHOT, C}, {VK_SNAPSHOT, S}},
    {"PRINTSCREEN / ALT+PRINTSCREEN", {VK_SNAPSHOT, 0}, {VK_SNAPSHOT, A}, {VK_SNAPSHOT, S}},
    {"PRINTSCREEN / CTRL+SHIFT+PRINTSCREEN", {VK_SNAPSHOT, 0}, {VK_SNAPSHOT, C | S}, {VK_SNAPSHOT, C}},
    {"F5 / CTRL+F5", {VK_F5, 0}, {VK_F5, C}, {VK_F5, S}},
    {"ALT+F9 / CTRL+ALT+F9", {VK_F9, A}, {VK_F9, C | A}, {VK_F9, 0}},
    {"CTRL+F13 / SHIFT+F13", {VK_F13, C}, {VK_F13, S}, {VK_F13, S | C}},
    {"CTRL+F5 / F9", {VK_F5, C}, {VK_F9, 0}, {VK_F5, 0}},
    {"SHIFT+F5 / F9", {VK_F5, S}, {VK_F9, 0}, {VK_F9, C}},
    {"SHIFT+F5 / CTRL+F7", {VK_F5, S}, {VK_F7, C}, {VK_F7, 0}},
};

DWORD StateOf(int modifiers, Modifier which)
{
    return (modifiers & which) ? D : 0;
}

// A combination struck as people strike it: the modifiers go down, the key goes down and
// repeats, and the modifiers come up before or after the key. Every modifier passes; the
// key is swallowed throughout, and its release posts, when the combination held as the key
// went down is `posted`'s; the repeats come after the modifiers are up when those go first.
std::vector<Key> Strike(const Combination& combination, bool modifiersFirst, UINT posted)
{
    const bool swallowed = posted != 0;
    const WPARAM modifierKeys[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
    const Modifier modifierBits[] = {S, C, A};
    std::vector<Key> keys;
    int held = 0;
    auto modifier = [&](int i, LPARAM flags) {
        keys.push_back({modifierKeys[i], flags, StateOf(held, S), StateOf(held, C), StateOf(held, A), 0, false});
    };
    auto key = [&](LPARAM flags, UINT post) {
        keys.push_back({combination.vk, flags, StateOf(held, S), StateOf(held, C), StateOf(held, A), post, swallowed});
    };
    for (int i = 0; i < 3; ++i)
        if (combination.modifiers & modifierBits[i]) {
            held |= modifierBits[i];
            modifier(i, kPress);
        }
    key(kPress, 0);
    if (modifiersFirst)
        for (int i = 2; i >= 0; --i)
            if (held & modifierBits[i]) {
                held &= ~modifierBits[i];
                modifier(i, kRelease);
            }
    key(kRepeat, 0);
    key(kRepeat, 0);
    key(kRelease, posted);
    for (int i = 2; i >= 0; --i)
        if (held & modifierBits[i]) {
            held &= ~modifierBits[i];
            modifier(i, kRelease);
        }
    return keys;
}

// Key capture armed with the pair's start and stop combinations.
SharedHookState ArmedFor(const PairCase& c)
{
    return State(0, kKeyWnd, static_cast<DWORD>(c.start.vk), StateOf(c.start.modifiers, S),
                 StateOf(c.start.modifiers, C), StateOf(c.start.modifiers, A), static_cast<DWORD>(c.stop.vk),
                 StateOf(c.stop.modifiers, S), StateOf(c.stop.modifiers, C), StateOf(c.stop.modifiers, A));
}

class KeyPairDecision : public testing::TestWithParam<PairCase> {};

} // namespace

TEST_P(KeyPairDecision, EachPressIsWhatWasHeldWhenItsKeyWentDown)
{
    const PairCase& c = GetParam();
    SharedHookState state = ArmedFor(c);
    const struct {
        const char* what;
        Combination combination;
        UINT posted;
    } presses[] = {{"start", c.start, WM_CAPTURE_NOW}, {"stop", c.stop, WM_STOP_SESSION}, {"neither", c.neither, 0}};
    for (bool modifiersFirst : {false, true})
        for (const auto& press : presses) {
            const std::vector<Key> keys = Strike(press.combination, modifiersFirst, press.posted);
            for (size_t i = 0; i < keys.size(); ++i)
                Expect(state, keys[i],
                       std::string(c.what) + ": " + press.what + (modifiersFirst ? ", modifiers let go first" : "") +
                           ", keystroke #" + std::to_string(i));
        }
}

// Windows keeps Print Screen's press for its own snapshot, and a hot key's press for the
// program that holds it: only the release comes. Such a release is decided as it comes,
// by the modifiers held then, the start combination before the stop combination.
TEST_P(KeyPairDecision, AReleaseWhosePressNeverCameIsWhatIsHeldAsItComes)
{
    const PairCase& c = GetParam();
    SharedHookState state = ArmedFor(c);
    for (const Combination* key : {&c.start, &c.stop})
        for (int held = 0; held < 8; ++held) {
            UINT posted = 0;
            if (key->vk == c.start.vk && held == c.start.modifiers)
                posted = WM_CAPTURE_NOW;
            else if (key->vk == c.stop.vk && held == c.stop.modifiers)
                posted = WM_STOP_SESSION;
            const std::string what = std::string(c.what) + ": the release alone of " +
                                     (key == &c.start ? "the start key" : "the stop key") + " with" +
                                     (held & S ? " Shift" : "") + (held & C ? " Ctrl" : "") + (held & A ? " Alt" : "") +
                                     (held == 0 ? " nothing" : "") + " held";
            Expect(state, {key->vk, kRelease, StateOf(held, S), StateOf(held, C), StateOf(held, A), posted, posted != 0},
                   what);
        }
}

INSTANTIATE_TEST_SUITE_P(Table, KeyPairDecision, testing::ValuesIn(kPairCases));

TEST(KeyDecisionAcrossDisarming, AReleaseCarriesOutItsPressToTheWindowThatWasArmed)
{
    g_shift = g_ctrl = g_alt = 0;
    SharedHookState state = kF5F9;
    // Both keys go down in a session; the stop's release ends it, and the program takes the
    // keys back before the start key comes up: that press was the session's all the same.
    EXPECT_EQ(DecideKey(state, VK_F9, kPress, FakeModifier).swallow, true);
    EXPECT_EQ(DecideKey(state, VK_F5, kPress, FakeModifier).swallow, true);
    HookVerdict v = DecideKey(state, VK_F9, kRelease, FakeModifier);
    EXPECT_EQ(v.message, static_cast<UINT>(WM_STOP_SESSION));
    state.keyWnd = 0;
    v = DecideKey(state, VK_F5, kRepeat, FakeModifier);
    EXPECT_EQ(v.message, 0u);
    EXPECT_TRUE(v.swallow) << "the repeat of a swallowed press";
    v = DecideKey(state, VK_F5, kRelease, FakeModifier);
    EXPECT_EQ(v.message, static_cast<UINT>(WM_CAPTURE_NOW));
    EXPECT_EQ(HandleToLong(v.target), kKeyWnd);
    EXPECT_TRUE(v.swallow);

    // Disarmed, a key whose press never came, and one pressed now, pass.
    for (LPARAM flags : {kRelease, kPress, kRepeat, kRelease}) {
        v = DecideKey(state, VK_F5, flags, FakeModifier);
        EXPECT_EQ(v.message, 0u);
        EXPECT_FALSE(v.swallow);
    }
    // A press decided before disarming whose release was lost: a press now replaces it.
    state.keyWnd = kKeyWnd;
    EXPECT_TRUE(DecideKey(state, VK_F9, kPress, FakeModifier).swallow);
    state.keyWnd = 0;
    EXPECT_FALSE(DecideKey(state, VK_F9, kPress, FakeModifier).swallow);
    v = DecideKey(state, VK_F9, kRelease, FakeModifier);
    EXPECT_EQ(v.message, 0u);
    EXPECT_FALSE(v.swallow);
}

namespace {

// Keys the fake reader reports down as key capture is armed.
std::vector<WPARAM> g_downAtArming;
bool FakeDownAtArming(int vk)
{
    if (vk <= 0 || vk >= 0xFF)
        ADD_FAILURE() << "asked for key code " << vk;
    for (WPARAM down : g_downAtArming)
        if (static_cast<int>(down) == vk)
            return true;
    return false;
}

// Key capture armed with `downAtArming` held, then keystrokes in order.
struct ArmingCase {
    const char* what;
    SharedHookState state;
    std::vector<WPARAM> downAtArming;
    std::vector<Key> keys;
};

std::ostream& operator<<(std::ostream& os, const ArmingCase& c)
{
    return os << c.what;
}

const ArmingCase kArmingCases[] = {
    {"F5 down at arming: its repeats and its release pass; the next press captures", kF5F9, {VK_F5},
     {{VK_F5, kRepeat, 0, 0, 0, 0, false}, {VK_F5, kRelease, 0, 0, 0, 0, false}, {VK_F5, kPress, 0, 0, 0, 0, true},
      {VK_F5, kRelease, 0, 0, 0, WM_CAPTURE_NOW, true}}},
    {"CTRL+F5 down at arming, Ctrl let go first: passes", kCtrlF5F9, {VK_CONTROL, VK_F5},
     {{VK_F5, kRepeat, 0, D, 0, 0, false}, {VK_CONTROL, kRelease, 0, 0, 0, 0, false},
      {VK_F5, kRelease, 0, 0, 0, 0, false}}},
    {"CTRL+F5 down at arming, let go with Ctrl still held: passes", kCtrlF5F9, {VK_CONTROL, VK_F5},
     {{VK_F5, kRelease, 0, D, 0, 0, false}, {VK_F5, kPress, 0, D, 0, 0, true},
      {VK_F5, kRelease, 0, D, 0, WM_CAPTURE_NOW, true}}},
    {"the stop key down at arming: its release passes", kF5F9, {VK_F9},
     {{VK_F9, kRelease, 0, 0, 0, 0, false}, {VK_F9, kPress, 0, 0, 0, 0, true},
      {VK_F9, kRelease, 0, 0, 0, WM_STOP_SESSION, true}}},
    {"a stop combination on the start key, the key down at arming: passes", kCtrlF5F5, {VK_F5},
     {{VK_F5, kRepeat, 0, 0, 0, 0, false}, {VK_F5, kRelease, 0, 0, 0, 0, false}}},
    {"other keys down at arming change nothing", kF5F9, {VK_SHIFT, 'A'},
     {{VK_F5, kRelease, 0, 0, 0, WM_CAPTURE_NOW, true}, {VK_F9, kRelease, 0, 0, 0, WM_STOP_SESSION, true}}},
    // Windows never gives Print Screen's press: a release alone is a press made now.
    {"PRINTSCREEN up at arming: its release alone captures", kPrint, {},
     {{VK_SNAPSHOT, kRelease, 0, 0, 0, WM_CAPTURE_NOW, true}}},
    {"PRINTSCREEN down at arming: its release passes, the next release alone captures", kPrint, {VK_SNAPSHOT},
     {{VK_SNAPSHOT, kRelease, 0, 0, 0, 0, false}, {VK_SNAPSHOT, kRelease, 0, 0, 0, WM_CAPTURE_NOW, true}}},
    {"no key code: nothing asked", kNoKey, {}, {{0xFF, kRelease, 0, 0, 0, 0, false}}},
};

class ArmingDecision : public testing::TestWithParam<ArmingCase> {};

} // namespace

TEST_P(ArmingDecision, AKeyDownBeforeTheSessionIsNoPressOfIt)
{
    const ArmingCase& c = GetParam();
    // A press decided before, whose release was lost, is forgotten: it would pass.
    SharedHookState state = c.state;
    state.pendingKey = c.state.keyCode & 0xFFFF;
    g_downAtArming = c.downAtArming;
    NoteKeysDownAtArming(state, FakeDownAtArming);
    for (size_t i = 0; i < c.keys.size(); ++i)
        Expect(state, c.keys[i], std::string(c.what) + ", keystroke #" + std::to_string(i));
}

INSTANTIATE_TEST_SUITE_P(Table, ArmingDecision, testing::ValuesIn(kArmingCases));

namespace {

// F5 pressed on a new thread whose own key state has Ctrl down while the keyboard has it up
// (the thread last took a Ctrl press whose release went elsewhere), with the hooks installed
// by `hookThread` (0: this new thread): whether the hook swallows it as the start key.
bool F5SwallowedOnAThreadWithAStaleCtrl(DWORD hookThread)
{
    bool swallowed = false;
    std::thread call([&] {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        keys[VK_LCONTROL] = 0x80;
        SetKeyboardState(keys);
        const DWORD thread = GetCurrentThreadId();
        const ModifierReader reader = ModifierReaderFor(thread, hookThread ? hookThread : thread);
        SharedHookState state = kF5F9;
        swallowed = DecideKey(state, VK_F5, kPress, reader).swallow;
    });
    call.join();
    return swallowed;
}

} // namespace

// For a program that cannot load the library the system calls the hook on the thread that
// installed it, whose key state is not that program's: there the keyboard is read. Every
// other call runs in the program in front, whose own key state is the one to read.
TEST(ModifierReaderChoice, TheInstallingThreadReadsTheKeyboardAndEveryOtherThreadItsOwnKeyState)
{
    if (GetAsyncKeyState(VK_CONTROL) & 0x8000)
        GTEST_SKIP() << "Ctrl is down on the keyboard";
    EXPECT_TRUE(F5SwallowedOnAThreadWithAStaleCtrl(0)) << "on the installing thread: F5 alone is the start key";
    EXPECT_FALSE(F5SwallowedOnAThreadWithAStaleCtrl(GetCurrentThreadId()))
        << "on another thread: that thread's Ctrl is held, so it is no F5 alone";
}

TEST(KeyDecisionReads, ModifiersOnlyAtTheFirstPressOfACombinationKey)
{
    g_shift = g_ctrl = g_alt = 0;
    g_reads = 0;
    SharedHookState ctrlA = kCtrlA;
    SharedHookState entry = kEntry;
    SharedHookState off = kOff;
    DecideKey(ctrlA, 'B', kPress, FakeModifier);
    DecideKey(entry, 'A', kRelease, FakeModifier);
    DecideKey(off, 'A', kRelease, FakeModifier);
    EXPECT_EQ(g_reads, 0);
    DecideKey(ctrlA, 'A', kPress, FakeModifier);
    EXPECT_EQ(g_reads, 3);
    // A stop combination on the start key is tested against the same reading.
    g_reads = 0;
    SharedHookState ctrlF5F5 = kCtrlF5F5;
    DecideKey(ctrlF5F5, VK_F5, kPress, FakeModifier);
    EXPECT_EQ(g_reads, 3);
    // Repeats and the release carry out what the press decided.
    g_reads = 0;
    DecideKey(ctrlF5F5, VK_F5, kRepeat, FakeModifier);
    DecideKey(ctrlF5F5, VK_F5, kRelease, FakeModifier);
    EXPECT_EQ(g_reads, 0);
}

TEST(KeyDecisionReads, NegativeWindowWordRoundTrips)
{
    // A 32-bit window word with the top bit set must come back as the same handle.
    SharedHookState state = State(static_cast<LONG>(0x80001234u), 0, 0, 0, 0, 0, 0, 0, 0, 0);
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
