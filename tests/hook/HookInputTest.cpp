// hook.dll with real input: this process arms the hooks and owns the window they report
// to; hook_peer owns the focused window that the keys and clicks would otherwise reach;
// xdotool types and clicks on the X display. Each step ends with input that passes to the
// peer, so once the peer has logged it, everything before it has been through the hooks.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hook/HookMessages.h"
#include "tests/hook/HookTestSupport.h"
#include "tests/tools/Pump.h"

using hook_test::HookLibrary;
using kelvora_test::PumpUntil;

namespace {

struct Post {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Post> g_posts;
// Called on a button-press notice, as a source that ends its pick on the press disarms.
DetachWndFn g_detachOnPress = nullptr;

std::string Describe(const std::vector<Post>& posts)
{
    std::ostringstream out;
    for (const Post& p : posts) {
        const char* name = HookMessageName(p.msg);
        out << (name ? name : "?") << " wParam=0x" << std::hex << p.wParam << " lParam=0x"
            << static_cast<DWORD>(p.lParam) << std::dec << "\n";
    }
    return out.str();
}

LRESULT CALLBACK RecorderProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (HookMessageName(msg))
        g_posts.push_back({msg, wParam, lParam});
    if (msg == WM_HOOK_BUTTONDOWN && g_detachOnPress)
        g_detachOnPress();
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

const char* const kXdotool = "/usr/bin/xdotool";

// Wine starts Unix programs without a process handle, so a step cannot wait for xdotool;
// it waits for the peer's log instead, and steps never overlap.
bool Xdo(const std::string& args)
{
    std::string line = std::string(kXdotool) + " " + args;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    // For a Unix program Wine returns no process handle and a meaningless thread handle;
    // closing that would close some other handle of this process.
    if (pi.hProcess) {
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    return true;
}

class HookInputTest : public testing::Test {
protected:
    // Extra arguments of the peer window ("dblclks").
    virtual const char* PeerOptions() const { return ""; }

    void SetUp() override
    {
        if (GetFileAttributesA("Z:\\usr\\bin\\xdotool") == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "xdotool is not installed";
        ASSERT_NE(hook_.module, nullptr) << "hook.dll not loaded, error " << hook_.loadError;
        ASSERT_NE(hook_.attachDll(), nullptr);

        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecorderProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "KelvoraHookRecorder";
        RegisterClassA(&wc);
        recorder_ = CreateWindowExA(0, wc.lpszClassName, "hook recorder", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                    nullptr, wc.hInstance, nullptr);
        ASSERT_NE(recorder_, nullptr);
        g_posts.clear();

        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        log_ = std::string(temp) + "kelvora_hook_peer.log";
        DeleteFileA(log_.c_str());
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        std::string line = "\"" + hook_test::BinDir() + "hook_peer.exe\" window \"" + log_ + "\" " + PeerOptions();
        // Under heavy load Wine has refused to start the peer once in many runs, with no
        // sign of why: a refusal is noted and the start tried again.
        DWORD startError = 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &peerProcess_)) {
                startError = 0;
                break;
            }
            startError = GetLastError();
            std::fprintf(stderr, "note: the peer did not start (error %lu); trying again\n", startError);
            Sleep(500);
        }
        ASSERT_EQ(startError, 0u) << "the peer did not start";
        ASSERT_TRUE(PumpUntil([&] {
            peer_ = FindWindowA("KelvoraHookPeer", "hook peer");
            return peer_ && GetForegroundWindow() == peer_;
        })) << "the peer window did not become the foreground window";
        // The pointer starts over the peer, away from where the steps click.
        ASSERT_TRUE(Xdo("mousemove 320 220"));
        PumpUntil([] { return false; }, 200);
    }

    void TearDown() override
    {
        if (hook_.module) {
            hook_.detachWnd();
            hook_.detachEdit();
            hook_.detachKeyCapture();
            hook_.freeDll();
        }
        if (peerProcess_.hProcess) {
            if (peer_)
                PostMessageA(peer_, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(peerProcess_.hProcess, 5000) != WAIT_OBJECT_0)
                TerminateProcess(peerProcess_.hProcess, 1);
            CloseHandle(peerProcess_.hProcess);
            CloseHandle(peerProcess_.hThread);
        }
        if (recorder_)
            DestroyWindow(recorder_);
        g_detachOnPress = nullptr;
    }

    std::vector<std::string> PeerLog(bool keys) const
    {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        std::string line;
        while (std::getline(in, line)) {
            const bool isKey = line.find("KEY") != std::string::npos || line.find("CHAR") != std::string::npos;
            if (isKey == keys)
                lines.push_back(line);
        }
        return lines;
    }

    // Sends one xdotool step and waits until the peer has logged `marker` (the step's
    // last, passing event). Returns the peer's new log lines of the step's kind
    // (keyboard or mouse) and leaves the hook's posts in g_posts.
    std::vector<std::string> Step(const std::string& xdo, const std::string& marker, bool keys)
    {
        const size_t before = PeerLog(keys).size();
        g_posts.clear();
        EXPECT_TRUE(Xdo(xdo));
        auto lines = [&] {
            std::vector<std::string> all = PeerLog(keys);
            return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        };
        const bool arrived = PumpUntil([&] {
            for (const std::string& l : lines())
                if (l == marker)
                    return true;
            return false;
        });
        EXPECT_TRUE(arrived) << "the peer never logged \"" << marker << "\" after xdotool " << xdo;
        PumpUntil([] { return false; }, 100); // posts from the hook ride behind the marker
        return lines();
    }

    HookLibrary hook_;
    HWND recorder_ = nullptr;
    HWND peer_ = nullptr;
    PROCESS_INFORMATION peerProcess_ = {};
    std::string log_;
};

bool IsRelease(LPARAM flags)
{
    return (static_cast<DWORD>(flags) & 0xC000FFFFu) == 0xC0000001u;
}

struct KeyStep {
    const char* what;
    const char* xdo;
    std::vector<std::pair<UINT, WPARAM>> posts;
    std::vector<std::string> peer; // keyboard messages the focused window receives
};

void CheckKeyPosts(const KeyStep& step)
{
    ASSERT_EQ(g_posts.size(), step.posts.size()) << step.what << "\n" << Describe(g_posts);
    for (size_t i = 0; i < g_posts.size(); ++i) {
        EXPECT_EQ(g_posts[i].msg, step.posts[i].first) << step.what << " #" << i << "\n" << Describe(g_posts);
        EXPECT_EQ(g_posts[i].wParam, step.posts[i].second) << step.what << " #" << i;
        EXPECT_TRUE(IsRelease(g_posts[i].lParam)) << step.what << " #" << i << ": the release's flags";
    }
}

} // namespace

TEST_F(HookInputTest, KeyEntrySwallowsEveryKeyAndReportsReleases)
{
    hook_.attachEdit(recorder_);
    const KeyStep entry = {"Shift+A, then B, in key entry",
                           "keydown shift keydown a keyup a keyup shift key b",
                           {{WM_HOOK_KEY, 'A'}, {WM_HOOK_KEY, VK_SHIFT}, {WM_HOOK_KEY, 'B'}},
                           {}};
    g_posts.clear();
    ASSERT_TRUE(Xdo(entry.xdo));
    ASSERT_TRUE(PumpUntil([] { return g_posts.size() >= 3; })) << Describe(g_posts);
    PumpUntil([] { return false; }, 100);
    CheckKeyPosts(entry);

    hook_.detachEdit();
    const std::vector<std::string> peer = Step("key c", "WM_KEYUP 43", true);
    EXPECT_EQ(peer, (std::vector<std::string>{"WM_KEYDOWN 43", "WM_CHAR 63", "WM_KEYUP 43"}))
        << "keys typed in key entry reached the focused window";
    EXPECT_TRUE(g_posts.empty()) << Describe(g_posts);
}

TEST_F(HookInputTest, KeyCaptureSwallowsTheCombinationsOnly)
{
    // A process that never installed the hooks removes nothing with freeDll.
    DWORD code = 1;
    hook_test::Peer("call freeDll", &code);
    ASSERT_EQ(code, 0u);

    hook_.attachKeyCapture(recorder_, 'A', 0, 0x80, 0, 'S', 0, 0x80, 0);
    const KeyStep steps[] = {
        {"Ctrl+A then Ctrl+S", "keydown ctrl key a key s keyup ctrl key b",
         {{WM_CAPTURE_NOW, 'A'}, {WM_STOP_SESSION, 'S'}},
         {"WM_KEYDOWN 11", "WM_KEYUP 11", "WM_KEYDOWN 42", "WM_CHAR 62", "WM_KEYUP 42"}},
        {"A and S without Ctrl pass", "key a key s key b", {},
         {"WM_KEYDOWN 41", "WM_CHAR 61", "WM_KEYUP 41", "WM_KEYDOWN 53", "WM_CHAR 73", "WM_KEYUP 53", "WM_KEYDOWN 42",
          "WM_CHAR 62", "WM_KEYUP 42"}},
        {"Ctrl released before A: Ctrl+A as it went down", "keydown ctrl keydown a keyup ctrl keyup a key b",
         {{WM_CAPTURE_NOW, 'A'}}, {"WM_KEYDOWN 11", "WM_KEYUP 11", "WM_KEYDOWN 42", "WM_CHAR 62", "WM_KEYUP 42"}},
        {"Ctrl+Shift+A passes", "keydown ctrl keydown shift key a keyup shift keyup ctrl key b", {},
         {"WM_KEYDOWN 11", "WM_KEYDOWN 10", "WM_KEYDOWN 41", "WM_CHAR 1", "WM_KEYUP 41", "WM_KEYUP 10", "WM_KEYUP 11",
          "WM_KEYDOWN 42", "WM_CHAR 62", "WM_KEYUP 42"}},
    };
    for (const KeyStep& step : steps) {
        const std::vector<std::string> peer = Step(step.xdo, "WM_KEYUP 42", true);
        EXPECT_EQ(peer, step.peer) << step.what;
        CheckKeyPosts(step);
    }

    hook_.detachKeyCapture();
    const std::vector<std::string> peer = Step("keydown ctrl key a keyup ctrl key b", "WM_KEYUP 42", true);
    EXPECT_EQ(peer, (std::vector<std::string>{"WM_KEYDOWN 11", "WM_KEYDOWN 41", "WM_CHAR 1", "WM_KEYUP 41",
                                              "WM_KEYUP 11", "WM_KEYDOWN 42", "WM_CHAR 62", "WM_KEYUP 42"}))
        << "after detachKeyCapture Ctrl+A reaches the window";
    EXPECT_TRUE(g_posts.empty()) << Describe(g_posts);
}

namespace {

// A combination as xdotool names it ("ctrl+shift+Print"): its modifiers and its key.
struct Combination {
    std::vector<std::string> modifiers;
    std::string key;
};

Combination Split(std::string combination)
{
    Combination split;
    for (size_t plus; (plus = combination.find('+')) != std::string::npos; combination.erase(0, plus + 1))
        split.modifiers.push_back(combination.substr(0, plus));
    split.key = combination;
    return split;
}

// The combination struck one key at a time and followed by B, which passes: the modifiers
// go down, then the key, held for a second so that the display repeats it; the modifiers
// come up after the key, or before it (and before its repeats).
std::string Strike(const std::string& combination, bool modifiersFirst)
{
    const Combination c = Split(combination);
    std::string xdo;
    for (const std::string& m : c.modifiers)
        xdo += "keydown " + m + " ";
    xdo += "keydown " + c.key + " ";
    std::string modifiersUp;
    for (auto m = c.modifiers.rbegin(); m != c.modifiers.rend(); ++m)
        modifiersUp += "keyup " + *m + " ";
    const std::string repeatAndUp = "sleep 1 keyup " + c.key + " ";
    xdo += modifiersFirst ? modifiersUp + repeatAndUp : repeatAndUp + modifiersUp;
    return xdo + "key b";
}

// What the focused window gets of a struck combination whose key the hook swallows: the
// modifiers (Shift and Ctrl only), then B.
std::vector<std::string> ModifiersAndB(const std::string& combination)
{
    const Combination c = Split(combination);
    auto hex = [](const std::string& modifier) { return modifier == "ctrl" ? " 11" : " 10"; };
    std::vector<std::string> lines;
    for (const std::string& m : c.modifiers)
        lines.push_back("WM_KEYDOWN" + std::string(hex(m)));
    for (auto m = c.modifiers.rbegin(); m != c.modifiers.rend(); ++m)
        lines.push_back("WM_KEYUP" + std::string(hex(*m)));
    for (const char* b : {"WM_KEYDOWN 42", "WM_CHAR 62", "WM_KEYUP 42"})
        lines.push_back(b);
    return lines;
}

} // namespace

TEST_F(HookInputTest, EachPressIsWhatWasHeldWhenItsKeyWentDown)
{
    // F13, which the display's keymap lacks, is pressed by the end-to-end test, which binds it.
    struct Pair {
        UINT key;
        DWORD shift, ctrl;
        UINT stopKey;
        DWORD stopShift, stopCtrl;
        const char *start, *stop, *neither; // as xdotool names them
        UINT neitherKey;
    } const pairs[] = {
        {VK_SNAPSHOT, 0, 0, VK_SNAPSHOT, 0x80, 0, "Print", "shift+Print", "ctrl+Print", VK_SNAPSHOT},
        {VK_SNAPSHOT, 0x80, 0, VK_SNAPSHOT, 0, 0, "shift+Print", "Print", "ctrl+Print", VK_SNAPSHOT},
        {VK_SNAPSHOT, 0, 0, VK_SNAPSHOT, 0x80, 0x80, "Print", "ctrl+shift+Print", "ctrl+Print", VK_SNAPSHOT},
        {VK_F5, 0, 0x80, VK_F5, 0, 0, "ctrl+F5", "F5", "shift+F5", VK_F5},
        {VK_F5, 0, 0, VK_F5, 0, 0x80, "F5", "ctrl+F5", "shift+F5", VK_F5},
        {VK_F5, 0, 0x80, VK_F9, 0, 0, "ctrl+F5", "F9", "F5", VK_F5},
        {VK_F5, 0x80, 0, VK_F9, 0, 0, "shift+F5", "F9", "ctrl+F9", VK_F9},
    };
    for (const Pair& pair : pairs) {
        hook_.attachKeyCapture(recorder_, pair.key, pair.shift, pair.ctrl, 0, pair.stopKey, pair.stopShift,
                               pair.stopCtrl, 0);
        for (bool modifiersFirst : {false, true}) {
            const std::string order = modifiersFirst ? " (modifiers let go first)" : "";
            const struct {
                const char* combination;
                UINT posted, key;
            } strikes[] = {{pair.start, WM_CAPTURE_NOW, pair.key}, {pair.stop, WM_STOP_SESSION, pair.stopKey}};
            for (const auto& strike : strikes) {
                const std::string what =
                    std::string(pair.start) + " / " + pair.stop + ": " + strike.combination + order;
                const std::vector<std::string> peer =
                    Step(Strike(strike.combination, modifiersFirst), "WM_KEYUP 42", true);
                EXPECT_EQ(peer, ModifiersAndB(strike.combination)) << what << ": the combination's key is swallowed";
                CheckKeyPosts({what.c_str(), "", {{strike.posted, strike.key}}, {}});
            }
            // Matching neither, its press, repeats and release reach the window and nothing
            // is posted.
            const std::string what = std::string(pair.start) + " / " + pair.stop + ": " + pair.neither + order;
            const std::vector<std::string> peer = Step(Strike(pair.neither, modifiersFirst), "WM_KEYUP 42", true);
            char down[32], up[32];
            std::snprintf(down, sizeof down, "WM_KEYDOWN %x", pair.neitherKey);
            std::snprintf(up, sizeof up, "WM_KEYUP %x", pair.neitherKey);
            EXPECT_GE(std::count(peer.begin(), peer.end(), down), 2)
                << what << ": the press and its repeats pass; the window got " << testing::PrintToString(peer);
            EXPECT_EQ(std::count(peer.begin(), peer.end(), up), 1)
                << what << ": the release passes; the window got " << testing::PrintToString(peer);
            EXPECT_TRUE(g_posts.empty()) << what << "\n" << Describe(g_posts);
        }
        hook_.detachKeyCapture();
    }
}

TEST_F(HookInputTest, MouseModeReportsMovesAndLeftRightButtons)
{
    hook_.attachWnd(recorder_);
    const LPARAM at = MAKELPARAM(450, 300);
    const WPARAM peer = reinterpret_cast<WPARAM>(peer_);

    struct MouseStep {
        const char* what;
        const char* xdo;
        std::vector<UINT> buttons;     // button notices, in order
        std::vector<std::string> seen; // mouse messages the peer receives
    };
    const MouseStep steps[] = {
        {"move, middle click", "mousemove 450 300 click 2", {}, {"WM_MBUTTONDOWN 10", "WM_MBUTTONUP 0"}},
        {"left, right, middle", "click 1 click 3 click 2",
         {WM_HOOK_BUTTONDOWN, WM_HOOK_BUTTONUP, WM_HOOK_BUTTONDOWN, WM_HOOK_BUTTONUP},
         {"WM_MBUTTONDOWN 10", "WM_MBUTTONUP 0"}},
        {"wheel passes", "click 4 click 2", {}, {"WM_MOUSEWHEEL 780000", "WM_MBUTTONDOWN 10", "WM_MBUTTONUP 0"}},
    };
    for (const MouseStep& step : steps) {
        const std::vector<std::string> seen = Step(step.xdo, "WM_MBUTTONUP 0", false);
        EXPECT_EQ(seen, step.seen) << step.what;
        std::vector<UINT> buttons;
        bool movedThere = false;
        for (const Post& p : g_posts) {
            EXPECT_EQ(p.wParam, peer) << step.what << ": wParam is the window under the pointer\n" << Describe(g_posts);
            if (p.msg == WM_HOOK_MOUSEMOVE) {
                movedThere = movedThere || p.lParam == at;
                continue;
            }
            buttons.push_back(p.msg);
            EXPECT_EQ(p.lParam, at) << step.what << "\n" << Describe(g_posts);
        }
        EXPECT_EQ(buttons, step.buttons) << step.what << "\n" << Describe(g_posts);
        if (step.xdo[0] == 'm') {
            EXPECT_TRUE(movedThere) << step.what << ": no move notice at (450, 300)\n" << Describe(g_posts);
        }
    }

    hook_.detachWnd();
    const std::vector<std::string> seen = Step("mousemove 460 310 click 1 click 2", "WM_MBUTTONUP 0", false);
    EXPECT_EQ(seen, (std::vector<std::string>{"WM_MOUSEMOVE 0", "WM_LBUTTONDOWN 1", "WM_LBUTTONUP 0",
                                              "WM_MBUTTONDOWN 10", "WM_MBUTTONUP 0"}))
        << "after detachWnd the clicks reach the window";
    EXPECT_TRUE(g_posts.empty()) << Describe(g_posts);
}

TEST_F(HookInputTest, ReleaseOfAPressSwallowedInMouseModeIsSwallowedAfterDetach)
{
    hook_.attachWnd(recorder_);
    g_posts.clear();
    ASSERT_TRUE(Xdo("mousemove 450 300 mousedown 1"));
    ASSERT_TRUE(PumpUntil([] {
        for (const Post& p : g_posts)
            if (p.msg == WM_HOOK_BUTTONDOWN)
                return true;
        return false;
    })) << Describe(g_posts);
    hook_.detachWnd();

    EXPECT_EQ(Step("mouseup 1 click 2", "WM_MBUTTONUP 0", false),
              (std::vector<std::string>{"WM_MBUTTONDOWN 10", "WM_MBUTTONUP 0"}))
        << "the release of a swallowed press reached the window";
    EXPECT_TRUE(g_posts.empty()) << "nothing is reported after detachWnd\n" << Describe(g_posts);
    EXPECT_EQ(Step("click 1 click 2", "WM_MBUTTONUP 0", false),
              (std::vector<std::string>{"WM_LBUTTONDOWN 1", "WM_LBUTTONUP 0", "WM_MBUTTONDOWN 10", "WM_MBUTTONUP 0"}))
        << "the next click reaches the window whole";
}

TEST_F(HookInputTest, QuickClickDisarmedOnItsPressNeverReachesTheWindow)
{
    // xdotool's click sends the release right behind the press; the receiver disarms
    // the moment the press notice arrives, before or after the hook sees the release.
    g_detachOnPress = hook_.detachWnd;
    for (int i = 0; i < 5; ++i) {
        hook_.attachWnd(recorder_);
        const std::vector<std::string> seen = Step("mousemove 450 300 click 1 click 2", "WM_MBUTTONUP 0", false);
        EXPECT_EQ(seen, (std::vector<std::string>{"WM_MBUTTONDOWN 10", "WM_MBUTTONUP 0"})) << "click #" << i;
    }
}

namespace {

class HookInputDoubleClickTest : public HookInputTest {
protected:
    const char* PeerOptions() const override { return "dblclks"; }
};

} // namespace

TEST_F(HookInputDoubleClickTest, SecondPressOfADoubleClickReachesTheWindowUnderACrossCursor)
{
    hook_.attachWnd(recorder_);
    const std::vector<std::string> seen =
        Step("mousemove 450 300 click --repeat 2 --delay 100 1 click 2", "WM_MBUTTONUP 0", false);
    EXPECT_EQ(seen, (std::vector<std::string>{"WM_LBUTTONDBLCLK 1", "WM_MBUTTONDOWN 10", "WM_MBUTTONUP 0"}));
    std::vector<UINT> buttons;
    for (const Post& p : g_posts)
        if (p.msg != WM_HOOK_MOUSEMOVE)
            buttons.push_back(p.msg);
    EXPECT_EQ(buttons, (std::vector<UINT>{WM_HOOK_BUTTONDOWN, WM_HOOK_BUTTONUP, WM_HOOK_BUTTONUP}))
        << Describe(g_posts);

    // The hook sets the cross for every mouse event while mouse mode is on; a swallowed
    // move leaves it there (a passing click lets the window set its own cursor again).
    // The peer reports its cursor with each key press.
    const std::vector<std::string> cursor = Step("mousemove 470 320 key c", "CURSOR cross", false);
    EXPECT_EQ(cursor, std::vector<std::string>{"CURSOR cross"});
    hook_.detachWnd();
    EXPECT_EQ(Step("mousemove 480 330 key c", "CURSOR other", false),
              (std::vector<std::string>{"WM_MOUSEMOVE 0", "CURSOR other"}))
        << "after detachWnd the window sets its own cursor";
}
