// Naming of key combinations: the fixed names, the ranges, the modifier keys, and
// the keyboard layout's translation (the real one of this Wine session, with a
// United States layout, and scripted ones for what a layout may answer).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "triggers/KeyNames.h"

namespace {

// A translation that must never be asked: keys with fixed names bypass the layout.
int NeverTranslate(UINT, UINT, const BYTE*, char chars[2])
{
    ADD_FAILURE() << "the layout was asked for a key with a fixed name";
    chars[0] = '?';
    return 1;
}

// Scripted layout answers, and what the naming handed to the layout.
struct ScriptedLayout {
    int count = 0;
    char chars[2] = {};
    UINT lastVk = 0;
    UINT lastScanCode = 0;
    BYTE lastCtrl = 0;
    BYTE lastLeftCtrl = 0;
    BYTE lastShift = 0;
    int calls = 0;
};
ScriptedLayout g_layout;

int ScriptedTranslate(UINT vk, UINT scanCode, const BYTE keyState[256], char chars[2])
{
    ++g_layout.calls;
    g_layout.lastVk = vk;
    g_layout.lastScanCode = scanCode;
    g_layout.lastCtrl = keyState[VK_CONTROL];
    g_layout.lastLeftCtrl = keyState[VK_LCONTROL];
    g_layout.lastShift = keyState[VK_SHIFT];
    chars[0] = g_layout.chars[0];
    chars[1] = g_layout.chars[1];
    return g_layout.count;
}

void Script(int count, const char* chars)
{
    g_layout = ScriptedLayout();
    g_layout.count = count;
    std::memcpy(g_layout.chars, chars, std::strlen(chars) < 2 ? std::strlen(chars) : 2);
}

struct FixedCase {
    UINT vk;
    const char* name;
};

const FixedCase kTableKeys[] = {
    {8, "BACK"},      {9, "TAB"},        {12, "CLEAR"},       {13, "RETURN"},  {19, "PAUSE"},
    {20, "CAPSLOCK"}, {27, "ESCAPE"},    {32, "SPACE"},       {33, "PAGEUP"},  {34, "PAGEDOWN"},
    {35, "END"},      {36, "HOME"},      {37, "LEFT"},        {38, "UP"},      {39, "RIGHT"},
    {40, "DOWN"},     {41, "SELECT"},    {43, "EXECUTE"},     {44, "PRINTSCREEN"}, {45, "INSERT"},
    {46, "DELETE"},   {47, "HELP"},      {91, "LWIN"},        {92, "RWIN"},    {93, "APPS"},
    {144, "NUMLOCK"}, {145, "SCROLL"},   {246, "ATTN"},       {247, "CRSEL"},  {248, "EXSEL"},
    {249, "EREOF"},   {250, "PLAY"},     {251, "ZOOM"},       {253, "PA1"},    {254, "OEM_CLEAR"},
};

const FixedCase kRangeKeys[] = {
    {112, "F1"},  {113, "F2"},  {116, "F5"},  {123, "F12"}, {124, "F13"}, {134, "F23"}, {135, "F24"},
    {96, "NUMPAD0"}, {97, "NUMPAD1"}, {101, "NUMPAD5"}, {105, "NUMPAD9"},
};

UINT ScanCodeOf(UINT vk)
{
    const UINT kVirtualKeyToScanCode = 0; // MAPVK_VK_TO_VSC
    return MapVirtualKeyA(vk, kVirtualKeyToScanCode);
}

std::string Str(const CString& text)
{
    return std::string(static_cast<LPCSTR>(text));
}

} // namespace

TEST(KeyNames, EveryTableEntryHasItsFixedName)
{
    const BYTE keyState[256] = {};
    for (const FixedCase& c : kTableKeys) {
        EXPECT_EQ(Str(FixedKeyName(c.vk)), c.name) << "vk " << c.vk;
        EXPECT_EQ(Str(KeyName(c.vk, 0, keyState, NeverTranslate)), c.name) << "vk " << c.vk;
    }
}

TEST(KeyNames, FunctionAndNumericPadRangesAreFormatted)
{
    const BYTE keyState[256] = {};
    for (const FixedCase& c : kRangeKeys)
        EXPECT_EQ(Str(KeyName(c.vk, 0, keyState, NeverTranslate)), c.name) << "vk " << c.vk;
    for (UINT vk = VK_F1; vk <= VK_F24; ++vk)
        EXPECT_EQ(Str(FixedKeyName(vk)), "F" + std::to_string(vk - 111)) << "vk " << vk;
}

TEST(KeyNames, KeysOutsideTableAndRangesGoToTheLayout)
{
    // Neighbours of the ranges, VK_PRINT and VK_NONAME have no fixed name.
    const UINT layoutKeys[] = {42, 95, 106, 111, 136, 252, 'A', '0', VK_OEM_1, 0};
    const BYTE keyState[256] = {};
    for (UINT vk : layoutKeys) {
        EXPECT_EQ(Str(FixedKeyName(vk)), "") << "vk " << vk;
        Script(1, "q");
        EXPECT_EQ(Str(KeyName(vk, 0, keyState, ScriptedTranslate)), "Q") << "vk " << vk;
        EXPECT_EQ(g_layout.calls, 1);
        EXPECT_EQ(g_layout.lastVk, vk);
    }
}

TEST(KeyNames, LayoutAnswersAreUpperCasedAndThoseWithoutVisibleTextGiveNothing)
{
    struct Case {
        int count;
        const char* chars;
        const char* name;
    } const cases[] = {
        {1, "a", "A"},
        {1, "!", "!"},
        {2, "ab", "AB"},    // a dead key's character followed by one it could not combine with
        {0, "", ""},        // the layout types nothing
        {-1, "^", ""},      // a dead key alone
        {1, "\x03", ""},    // Ctrl+Pause arrives as VK_CANCEL, which types ETX
        {1, "\x1b", ""},
        {1, "\x7f", ""},
        {1, " ", ""},       // a blank box would look empty
        {2, "a\r", ""},     // one control character spoils the name
    };
    const BYTE keyState[256] = {};
    for (const Case& c : cases) {
        Script(c.count, c.chars);
        EXPECT_EQ(Str(KeyName('X', 0, keyState, ScriptedTranslate)), c.name) << "count " << c.count;
    }
}

TEST(KeyNames, LayoutGetsTheScanCodeAndAKeyStateWithoutCtrl)
{
    BYTE keyState[256] = {};
    keyState[VK_CONTROL] = 0x80;
    keyState[VK_LCONTROL] = 0x80;
    keyState[VK_SHIFT] = 0x81;
    Script(1, "a");
    // Release of A: scan code 0x1E in bits 16-23, transition and previous-state bits set.
    const DWORD flags = 0xC01E0001;
    EXPECT_EQ(Str(KeyName('A', flags, keyState, ScriptedTranslate)), "A");
    EXPECT_EQ(g_layout.lastScanCode, 0x1Eu);
    EXPECT_EQ(g_layout.lastCtrl, 0) << "Ctrl must be taken out before the translation";
    EXPECT_EQ(g_layout.lastLeftCtrl, 0x80) << "only the generic Ctrl entry is cleared";
    EXPECT_EQ(g_layout.lastShift, 0x81);
    EXPECT_EQ(keyState[VK_CONTROL], 0x80) << "the caller's key state is left alone";
}

TEST(KeyNames, PrefixesReadCtrlAltShiftInThisOrder)
{
    struct Case {
        DWORD shift, alt, ctrl;
        const char* text;
    } const cases[] = {
        {0, 0, 0, "F5"},
        {0x80, 0, 0, "SHIFT+F5"},
        {0, 0x80, 0, "ALT+F5"},
        {0, 0, 0x80, "CTRL+F5"},
        {0x80, 0, 0x80, "CTRL+SHIFT+F5"},
        {0x80, 0x80, 0x80, "CTRL+ALT+SHIFT+F5"},
        {0xFFFFFFFF, 0, 0, "SHIFT+F5"},   // any non-zero state counts as down
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(CombinationText("F5", c.shift, c.alt, c.ctrl)), c.text);
}

namespace {

struct Set {
    CString text = "OLD";
    UINT keyCode = 1234;
    DWORD flags = 0x5678;
    DWORD shift = 0;
    DWORD alt = 0;
    DWORD ctrl = 0;
    KeySetRef Ref() { return KeySetRef{text, keyCode, flags, shift, alt, ctrl}; }
};

// The set as it was made: text, codes and modifier states.
void ExpectUntouched(const Set& set)
{
    EXPECT_EQ(Str(set.text), "OLD");
    EXPECT_EQ(set.keyCode, 1234u);
    EXPECT_EQ(set.flags, 0x5678u);
    EXPECT_EQ(set.shift, 0u);
    EXPECT_EQ(set.alt, 0u);
    EXPECT_EQ(set.ctrl, 0u);
}

} // namespace

TEST(KeyNames, ModifierKeysChangeNothing)
{
    const BYTE keyState[256] = {};
    const ModifierStates live = {0x80, 0x80, 0x80};
    for (UINT vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        Set set;
        EXPECT_FALSE(NameKeyInto(set.Ref(), vk, 0xC0000001, &live, keyState, NeverTranslate)) << "vk " << vk;
        ExpectUntouched(set);
    }
}

TEST(KeyNames, NamedKeyTakesCodeWholeFlagsAndLiveModifiers)
{
    const BYTE keyState[256] = {};
    const ModifierStates live = {0x80, 0, 0x80};
    Set set;
    EXPECT_TRUE(NameKeyInto(set.Ref(), VK_F5, 0xC03F0001, &live, keyState, NeverTranslate));
    EXPECT_EQ(Str(set.text), "CTRL+SHIFT+F5");
    EXPECT_EQ(set.keyCode, 116u);
    EXPECT_EQ(set.flags, 0xC03F0001u);
    EXPECT_EQ(set.shift, 0x80u);
    EXPECT_EQ(set.alt, 0u);
    EXPECT_EQ(set.ctrl, 0x80u);
}

TEST(KeyNames, StoredModifiersGivePrefixesWhenNotReadLive)
{
    const BYTE keyState[256] = {};
    Set set;
    set.alt = 0x80;
    EXPECT_TRUE(NameKeyInto(set.Ref(), VK_SNAPSHOT, 0, nullptr, keyState, NeverTranslate));
    EXPECT_EQ(Str(set.text), "ALT+PRINTSCREEN");
    EXPECT_EQ(set.alt, 0x80u);
}

TEST(KeyNames, NamelessKeyChangesNothing)
{
    // A key that cannot be shown cannot be kept: the set keeps its text, its codes and
    // its modifier states, whether the notice reads the modifiers or not.
    struct Case {
        UINT vk;
        int count;
        const char* chars;
    } const cases[] = {
        {VK_OEM_7, -1, "'"},           // a dead key
        {VK_VOLUME_UP, 0, ""},         // the layout types nothing
        {VK_MEDIA_PLAY_PAUSE, 0, ""},
        {VK_CANCEL, 1, "\x03"},        // a control character
    };
    const BYTE keyState[256] = {};
    const ModifierStates live = {0x80, 0x80, 0x80};
    for (const Case& c : cases) {
        for (const ModifierStates* states : {&live, static_cast<const ModifierStates*>(nullptr)}) {
            SCOPED_TRACE("vk " + std::to_string(c.vk) + (states ? ", live modifiers" : ", stored modifiers"));
            Set set;
            Script(c.count, c.chars);
            EXPECT_FALSE(NameKeyInto(set.Ref(), c.vk, 0xC0280001, states, keyState, ScriptedTranslate));
            ExpectUntouched(set);
        }
    }
}

TEST(KeyNames, KeysReleasedWhileAnotherKeyIsHeldAreRefused)
{
    // Each sequence is the key releases of one entry, with the keys still down when the
    // release is handled, and whether the released key may then be named.
    struct Release {
        UINT vk;
        std::vector<UINT> held;
        bool allowed;
    };
    struct Case {
        const char* what;
        std::vector<Release> releases;
    } const cases[] = {
        {"a lone Windows key", {{VK_LWIN, {}, true}, {VK_RWIN, {}, true}}},
        {"Win+E, then Win alone", {{'E', {VK_LWIN}, false}, {VK_LWIN, {}, false}, {VK_LWIN, {}, true}}},
        {"Ctrl+Win+F5", {{VK_F5, {VK_CONTROL, VK_LCONTROL, VK_RWIN}, false},
                         {VK_RWIN, {VK_CONTROL, VK_LCONTROL}, false},
                         {VK_CONTROL, {}, true}}},
        {"AltGr as a key of its own, then E", {{'E', {VK_OEM_8}, false}, {VK_OEM_8, {}, false}}},
        {"Win let go before E", {{VK_LWIN, {'E'}, false}, {'E', {}, false}, {'E', {}, true}}},
        {"Win+Shift: Shift's release ends nothing", {{VK_SHIFT, {VK_LWIN}, true}, {VK_LWIN, {}, true}}},
        {"Shift, Ctrl and Alt of either side are no held keys",
         {{VK_F5, {VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_CONTROL, VK_RCONTROL, VK_MENU, VK_LMENU, VK_RMENU}, true}}},
        {"nor are the mouse buttons", {{VK_F5, {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2}, true}}},
        {"the released key itself", {{VK_F5, {VK_F5}, true}}},
    };
    for (const Case& c : cases) {
        bool chordRefused = false;
        int step = 0;
        for (const Release& r : c.releases) {
            BYTE keyState[256] = {};
            keyState[VK_CAPITAL] = 0x01; // locks switched on are no held keys
            keyState[VK_NUMLOCK] = 0x01;
            for (UINT vk : r.held)
                keyState[vk] = 0x80;
            EXPECT_EQ(HeldKeysAllow(r.vk, keyState, chordRefused), r.allowed)
                << c.what << ", release " << step << " (vk " << r.vk << ")";
            ++step;
        }
    }
}

// The layout of this session: Wine follows the X server's keymap, a United States
// layout on the test display.
class RealLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        char chars[2] = {};
        const BYTE keyState[256] = {};
        if (LayoutTranslate('A', ScanCodeOf('A'), keyState, chars) != 1 || chars[0] != 'a')
            GTEST_SKIP() << "the active keyboard layout does not type 'a' for the A key";
        char shifted[2] = {};
        BYTE shiftState[256] = {};
        shiftState[VK_SHIFT] = 0x80;
        if (LayoutTranslate('1', ScanCodeOf('1'), shiftState, shifted) != 1 || shifted[0] != '!')
            GTEST_SKIP() << "not a United States layout (Shift+1 does not type '!')";
    }

    static CString Name(UINT vk, const BYTE* keyState)
    {
        const DWORD flags = 0xC0000001 | (ScanCodeOf(vk) << 16);
        return KeyName(vk, flags, keyState, LayoutTranslate);
    }
};

TEST_F(RealLayout, LettersDigitsAndOperatorsAreTranslated)
{
    BYTE plain[256] = {};
    BYTE shift[256] = {};
    shift[VK_SHIFT] = 0x80;
    BYTE ctrl[256] = {};
    ctrl[VK_CONTROL] = 0x80;
    ctrl[VK_LCONTROL] = 0x80;
    BYTE ctrlShift[256] = {};
    ctrlShift[VK_CONTROL] = 0x80;
    ctrlShift[VK_SHIFT] = 0x80;

    struct Case {
        UINT vk;
        const BYTE* state;
        const char* name;
    } const cases[] = {
        {'A', plain, "A"},
        {'Z', plain, "Z"},
        {'A', shift, "A"},
        {'A', ctrl, "A"},            // not the control character 0x01
        {'Q', ctrlShift, "Q"},
        {'1', plain, "1"},
        {'0', plain, "0"},
        {'1', shift, "!"},
        {'1', ctrl, "1"},
        {VK_MULTIPLY, plain, "*"},
        {VK_DIVIDE, plain, "/"},
        {VK_SUBTRACT, plain, "-"},
        {VK_OEM_2, plain, "/"},
        {VK_OEM_1, shift, ":"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(Name(c.vk, c.state)), c.name) << "vk " << c.vk;
}

TEST_F(RealLayout, KeysTheLayoutDoesNotTypeAreNameless)
{
    const BYTE plain[256] = {};
    BYTE ctrl[256] = {};
    ctrl[VK_CONTROL] = 0x80;
    ctrl[VK_LCONTROL] = 0x80;
    struct Case {
        UINT vk;
        const BYTE* state;
    } const cases[] = {
        {VK_PRINT, plain}, {0, plain}, {VK_LSHIFT, plain}, {VK_CANCEL, ctrl}, {VK_VOLUME_UP, plain},
        {VK_MEDIA_PLAY_PAUSE, plain}, {VK_OEM_8, plain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(Name(c.vk, c.state)), "") << "vk " << c.vk;
}
