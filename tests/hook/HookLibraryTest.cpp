// hook.dll as the program sees it: the exports by name and ordinal, the words they write
// into the named block, the block shared with a second process, and the version block.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "hook/HookMessages.h"
#include "tests/hook/HookTestSupport.h"

using hook_test::BlockView;
using hook_test::HookLibrary;
using hook_test::Peer;

namespace {

// The value passes through a signed LONG, so on a 64-bit build the handle is sign-extended:
// 0x80001234 becomes 0xFFFFFFFF80001234. The peer's WndArg converts its arguments the same way.
HWND W(DWORD word)
{
    return static_cast<HWND>(LongToHandle(static_cast<LONG>(word)));
}

// Reads the peer's printed words as hex and stops at the end or at the first token that is not
// hex. "4321 777 0" gives {0x4321, 0x777, 0}. Empty output gives an empty vector, so a peer that
// printed nothing cannot match an expected list.
std::vector<DWORD> ParseWords(const std::string& text)
{
    std::istringstream in(text);
    std::vector<DWORD> words;
    unsigned long w;
    while (in >> std::hex >> w)
        words.push_back(static_cast<DWORD>(w));
    return words;
}

class HookLibraryTest : public testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, which matters because the bodies
    // call the bound exports and dereference the block without checking either.
    void SetUp() override
    {
        ASSERT_NE(hook_.module, nullptr) << "hook.dll not loaded from " << hook_test::BinDir();
        ASSERT_TRUE(block_.IsOpen()) << "no block \"kelvoraHook\" after loading the library";
    }
    // Must stay declared before block_: members are built in order, and BlockView only opens a
    // block that already exists, so the library has to be loaded first. Destruction runs in
    // reverse and closes the view before the library is released.
    HookLibrary hook_;
    BlockView block_{FILE_MAP_WRITE};
};

} // namespace

TEST_F(HookLibraryTest, EightExportsByNameAndFixedOrdinal)
{
    const char* names[] = {"freeDll",    "attachDll",  "detachWnd",        "attachWnd",
                           "detachEdit", "attachEdit", "detachKeyCapture", "attachKeyCapture"};
    // Ordinals start at 1 and the array at 0, so names[0], freeDll, is expected at ordinal 1 and
    // attachKeyCapture at ordinal 8. Reordering the array changes what is being checked.
    for (int ordinal = 1; ordinal <= 8; ++ordinal) {
        FARPROC byName = GetProcAddress(hook_.module, names[ordinal - 1]);
        FARPROC byOrdinal = GetProcAddress(hook_.module, MAKEINTRESOURCEA(ordinal));
        // Checked apart from the comparison below, because two failed lookups would both be null
        // and compare equal.
        EXPECT_NE(byName, nullptr) << names[ordinal - 1];
        EXPECT_EQ(byName, byOrdinal) << names[ordinal - 1] << " @" << ordinal;
    }
    EXPECT_EQ(GetProcAddress(hook_.module, "KeyboardProc"), nullptr) << "procedures are not exported";
}

TEST_F(HookLibraryTest, ExportsWriteTheirWordsAndReservedOnlyOnAttach)
{
    struct Case {
        const char* what;
        std::function<void()> call;
        int word;        // index of the word written, -1 none
        DWORD value;
        bool clearsReserved;
    };
    // Each attach comes before its detach, so the zero a detach must leave replaces a nonzero
    // word. The index is the position in BlockView::Words(): 0 and 1 are the mouse and edit
    // windows, 2 is reserved, 3 is the key capture window.
    const Case cases[] = {
        {"attachWnd", [&] { hook_.attachWnd(W(0x10203)); }, 0, 0x10203, true},
        {"detachWnd", [&] { hook_.detachWnd(); }, 0, 0, false},
        {"attachEdit", [&] { hook_.attachEdit(W(0x40506)); }, 1, 0x40506, true},
        {"detachEdit", [&] { hook_.detachEdit(); }, 1, 0, false},
        {"attachKeyCapture", [&] { hook_.attachKeyCapture(W(0x70809), 'A', 0, 0x80, 0, 'S', 0x80, 0, 0x80); }, 3,
         0x70809, false},
        {"detachKeyCapture", [&] { hook_.detachKeyCapture(); }, 3, 0, false},
    };
    for (const Case& c : cases) {
        // Refilled before every call with a nonzero marker, so a call that clears the word can be
        // told from one that leaves it alone. Without the refill, the first attach would leave
        // zero for all later cases.
        block_->reserved = 0x5A5A;
        c.call();
        const std::vector<DWORD> words = block_.Words();
        EXPECT_EQ(words[c.word], c.value) << c.what;
        EXPECT_EQ(words[2], c.clearsReserved ? 0u : 0x5A5Au) << c.what << " and reserved";
    }
}

TEST_F(HookLibraryTest, CombinationSurvivesDetachAndIsReplacedWhole)
{
    // Arguments: window, key, Shift, Ctrl, Alt, stop key, stop Shift, stop Ctrl, stop Alt.
    // Shift only in the start set and Ctrl only in the stop set, so that a modifier stored
    // in the wrong word shows.
    hook_.attachKeyCapture(W(0x111), VK_SNAPSHOT, 0x80, 0, 0x80, VK_ESCAPE, 0, 0x80, 0);
    hook_.detachKeyCapture();
    // Word 3 is the window and words 4 to 11 are the combination in argument order. After the
    // detach only word 3 may be zeroed.
    std::vector<DWORD> words = block_.Words();
    EXPECT_EQ(std::vector<DWORD>(words.begin() + 3, words.end()),
              (std::vector<DWORD>{0, VK_SNAPSHOT, 0x80, 0, 0x80, VK_ESCAPE, 0, 0x80, 0}));
    // Every word changes, so a word left out shows; a press the hook decided before is
    // forgotten with the combination it matched.
    block_->pendingKey = (WM_CAPTURE_NOW << 16) | VK_SNAPSHOT;
    // The high half holds the message and the low half the virtual key, the same packing as
    // pendingKey above. The three pending fields are made nonzero so that the zeros expected below
    // can only come from the attach.
    block_->pendingStopKey = (WM_STOP_SESSION << 16) | VK_ESCAPE;
    block_->pendingWnd = 0x111;
    // The stop key 0xFFFFFFFF must come back with all 32 bits, so this also shows that the key
    // word is not narrowed on its way into the block.
    hook_.attachKeyCapture(W(0x222), 'Q', 0, 0x80, 0, 0xFFFFFFFF, 0x80, 0, 0x80);
    words = block_.Words();
    EXPECT_EQ(std::vector<DWORD>(words.begin() + 3, words.end()),
              (std::vector<DWORD>{0x222, 'Q', 0, 0x80, 0, 0xFFFFFFFF, 0x80, 0, 0x80}));
    EXPECT_EQ(block_->pendingKey, 0u);
    EXPECT_EQ(block_->pendingStopKey, 0u);
    EXPECT_EQ(block_->pendingWnd, 0);
}

TEST_F(HookLibraryTest, AttachDllClearsTheWindowWordsOnlyAndFreeDllRemovesItsHooks)
{
    hook_.attachWnd(W(0x1));
    hook_.attachEdit(W(0x2));
    hook_.attachKeyCapture(W(0x3), 'K', 0x80, 0, 0x80, 'L', 0, 0x80, 0);
    block_->reserved = 0x77;
    EXPECT_NE(hook_.attachDll(), nullptr) << "mouse hook not installed";
    // Words 0 to 3 were 1, 2, 0x77 and 3 and must all be zero now, while the eight combination
    // words keep what attachKeyCapture stored.
    EXPECT_EQ(block_.Words(), (std::vector<DWORD>{0, 0, 0, 0, 'K', 0x80, 0, 0x80, 'L', 0, 0x80, 0}));
    EXPECT_TRUE(hook_.freeDll());
}

TEST_F(HookLibraryTest, FreeDllWithoutAttachRemovesNothing)
{
    // The counterpart of the test above: the fixture loads the library but attachDll is not
    // called, so there is no hook to remove and the result must be false.
    EXPECT_FALSE(hook_.freeDll());
}

TEST_F(HookLibraryTest, WindowWordsRoundTripWithTheTopBitSet)
{
    const HWND wnd = W(0x80001234);
    hook_.attachWnd(wnd);
    // The field is signed, so the cast compares the raw 32 bits. The next check turns the stored
    // word back into a handle, which equals the original only if it is sign-extended as W does.
    EXPECT_EQ(static_cast<DWORD>(block_->mouseWnd), 0x80001234u);
    EXPECT_EQ(static_cast<HWND>(LongToHandle(block_->mouseWnd)), wnd);
}

TEST_F(HookLibraryTest, WordsAreSharedWithAnotherProcessBothWays)
{
    // Starts as a failure because RunAndRead leaves it untouched when the process cannot be
    // started.
    DWORD code = 1;
    Peer("call attachWnd 0x4321", &code);
    ASSERT_EQ(code, 0u) << "hook_peer could not call attachWnd";
    EXPECT_EQ(block_->mouseWnd, 0x4321);

    hook_.attachEdit(W(0x777));
    hook_.attachKeyCapture(W(0x888), 'P', 0x80, 0, 0x80, 'O', 0, 0x80, 0);
    // The peer loads the library itself and prints the block as it sees it, so the list must mix
    // its own earlier 0x4321 with the words written here.
    const std::vector<DWORD> seen = ParseWords(Peer("read", &code));
    ASSERT_EQ(code, 0u);
    EXPECT_EQ(seen, (std::vector<DWORD>{0x4321, 0x777, 0, 0x888, 'P', 0x80, 0, 0x80, 'O', 0, 0x80, 0}));

    Peer("call detachEdit", &code);
    EXPECT_EQ(block_->editWnd, 0);
}

TEST_F(HookLibraryTest, FreeDllInAnotherProcessReportsNothingRemoved)
{
    DWORD code = 1;
    // The peer prints "0" for a freeDll that removed nothing. The exit code is checked as well,
    // since it is what shows that the export was found and called.
    EXPECT_EQ(ParseWords(Peer("call freeDll", &code)), std::vector<DWORD>{0});
    EXPECT_EQ(code, 0u);
}

// Uses no fixture: the version resource is read from the file on disk, without loading the library
// through HookLibrary or opening the block.
TEST(HookVersion, VersionBlock)
{
    const std::string path = hook_test::BinDir() + "hook.dll";
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    // The pointers that VerQueryValueA returns below point into this buffer, so it has to outlive
    // all of them.
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
    // The high half is the major number and the low half the minor, so 0x00010003 with a zero LS
    // word reads 1.3.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010003u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010003u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

    struct {
        const char* name;
        const char* value;
    } strings[] = {
        {"CompanyName", "Trevalt"},     {"FileDescription", "hook for Kelvora"}, {"InternalName", "hook for Kelvora"},
        {"FileVersion", "1.2"},         {"ProductVersion", "1.2"},               {"OriginalFilename", "hook.dll"},
        {"ProductName", "Kelvora"},     {"LegalTrademarks", "Kelvora"},          {"Comments", ""},
        {"PrivateBuild", ""},           {"SpecialBuild", ""},
    };
    for (const auto& s : strings) {
        char* value = nullptr;
        // The key names language 0409 (U.S. English) and code page 04b0 (1200, Unicode) in hex. A
        // resource built under another pair would not be found by this path.
        const std::string query = std::string("\\StringFileInfo\\040904b0\\") + s.name;
        ASSERT_TRUE(VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &len)) << s.name;
        // The pointer is read only when the entry has a length; a zero length counts as an empty
        // string.
        EXPECT_STREQ(len ? value : "", s.value) << s.name;
    }
    DWORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &len));
    // Language is the low word and code page the high word, so as one DWORD they appear in the
    // opposite order to the 040904b0 of the string path.
    EXPECT_EQ(*translation, 0x04B00409u);
}
