/*
 * Runs the clipboard output page and its executor against the real system clipboard and reads back
 * what they leave there. The fixture first puts a known text on the clipboard, so that a test can
 * tell untouched contents from emptied or replaced ones. Contention comes from a second process
 * and failures from replaced imports, while a MessageBoxWatcher collects what the user is told.
 * The helpers that open the clipboard close it again before returning, because an open clipboard
 * of our own would stand in the executor's way.
 */
#include "app/BitmapMath.h"
#include "outputs/CClipboardDlg.h"
#include "outputs/CClipboardExecute.h"
#include "resources/resource.h"
#include "tests/framework/WinTestHelpers.h"
#include "tests/outputs/OutputTestSupport.h"
#include "tests/support/ImportPatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The test's own reads: Wine's desktop process (after each change, to offer it to X)
// and the programs started below open the clipboard briefly; wait (pumping) until it is free.
bool OpenClipboardWhenFree(HWND owner)
{
    const DWORD start = GetTickCount();
    while (!OpenClipboard(owner)) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
        // gives 0x200, that is 512 ms.
        if (GetTickCount() - start > 5000) return false;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// unique_ptr calls this for non-null handles only, so an empty UniqueHandle needs no check of its
// own.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// outtool.exe (built beside this test) running as a second process: another program
// that opens the clipboard. Ended by closing its stdin, or when its command is done.
class OutTool {
public:
    // A constructor cannot return a failure: if the pipe or the process cannot be made, m_process
    // stays null, and the caller has to ask Started() before relying on the helper.
    explicit OutTool(const std::string& arguments)
    {
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string dir(path);
        // Keeps the trailing backslash: "C:\t\x.exe" becomes "C:\t\". Without a backslash
        // find_last_of gives npos, npos + 1 is 0, and the whole string goes, which leaves a
        // relative name.
        dir.erase(dir.find_last_of('\\') + 1);
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return;
        UniqueHandle childStdin(readEnd); // the child has its own copy once it is started
        m_stdin.reset(writeEnd);
        // The pipe was made with both ends inheritable. If the child inherited this end too, its
        // own copy would keep the pipe open, and closing m_stdin here would not bring it the end
        // of its input.
        SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = readEnd;
        std::string commandLine = "\"" + dir + "outtool.exe\" " + arguments;
        PROCESS_INFORMATION info{};
        if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
            return;
        CloseHandle(info.hThread);
        m_process.reset(info.hProcess);
        m_id = info.dwProcessId;
    }
    // The pipe has to be closed before the wait, since that is what ends a child still reading its
    // stdin. One that has not ended after 10 s is killed, so that it cannot hold the clipboard
    // into later tests.
    ~OutTool()
    {
        m_stdin.reset();
        if (m_process && WaitForSingleObject(m_process.get(), 10000) != WAIT_OBJECT_0)
            TerminateProcess(m_process.get(), 3);
    }
    OutTool(const OutTool&) = delete;
    OutTool& operator=(const OutTool&) = delete;

    bool Started() const { return m_process != nullptr; }

    // Whether a window of this process has the clipboard open now.
    bool HoldsClipboard() const
    {
        // A program that opened the clipboard with a null window has no open window to report, so
        // it counts as not holding here.
        DWORD holder = 0;
        HWND open = GetOpenClipboardWindow();
        return open && GetWindowThreadProcessId(open, &holder) && holder == m_id;
    }

    // Returns once the process holds the clipboard; false if it does not within 10 s.
    // Pumps meanwhile: a Wine program that opens the clipboard first sends a message to
    // the clipboard owner's window, which may be ours, and waits for the answer.
    bool WaitUntilHolding() const
    {
        return kelvora_test::PumpUntil([this] { return HoldsClipboard(); }, 10000);
    }

    bool WaitForEnd() const { return WaitForSingleObject(m_process.get(), 10000) == WAIT_OBJECT_0; }

private:
    UniqueHandle m_stdin;
    UniqueHandle m_process;
    DWORD m_id = 0;
};

// Our own window for putting text on the clipboard, as another program would.
class TextOwner {
public:
    TextOwner()
        : m_hwnd(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr))
    {
    }
    ~TextOwner() { DestroyWindow(m_hwnd); }
    // EmptyClipboard makes m_hwnd the owner, and after a successful SetClipboardData the block
    // belongs to the system, so it is not freed here. A failed ASSERT leaves only this function,
    // not the calling test; SetUp therefore reads the text back.
    void Put(const char* text) const
    {
        ASSERT_TRUE(OpenClipboardWhenFree(m_hwnd));
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
        std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }

private:
    HWND m_hwnd;
};

// An empty list means an empty clipboard or one that could not be opened in time.
std::vector<UINT> ClipboardFormats()
{
    std::vector<UINT> formats;
    if (!OpenClipboardWhenFree(nullptr)) return formats;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
    CloseClipboard();
    return formats;
}

std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboardWhenFree(nullptr)) return "<cannot open>";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

bool Has(const std::vector<UINT>& formats, UINT format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// The clipboard's CF_DIB: its header and its pixels read back at 32 bits.
struct ClipboardDib {
    BITMAPINFOHEADER header{};
    std::vector<uint32_t> pixels;
};

// Without CF_DIB the header stays zero and the pixels empty, so comparisons fail instead of
// reading stale data. The handle belongs to the clipboard: it is copied from while the clipboard
// is open and is not freed.
ClipboardDib ReadClipboardDib()
{
    ClipboardDib result;
    if (!OpenClipboardWhenFree(nullptr)) return result;
    if (HANDLE data = GetClipboardData(CF_DIB)) {
        auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(data));
        if (!info) {
            CloseClipboard();
            return result;
        }
        result.header = *info;
        HDC screen = GetDC(nullptr);
        HBITMAP bitmap = CreateDIBitmap(screen, info, CBM_INIT, DibBitsPointer(info),
                                        reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        result.pixels = kelvora_test::ReadBitmapPixels(bitmap);
        DeleteObject(bitmap);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return result;
}

// Row by row from y = 0, the order the pixels read back are compared in: at width 23, pixel (2, 1)
// is element 1 * 23 + 2 = 25.
std::vector<uint32_t> Pattern(int width, int height)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(outputtest::GradientPixel(x, y));
    return pixels;
}

// The executor keeps a pointer to the page as the clipboard's owner window, so TearDown releases
// it before the page's window is destroyed. Members are destroyed in reverse order, which keeps
// the settings and the parent window alive longer than the page that was given them.
class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        outputtest::DeleteSettingsKey();
        m_settings = std::make_unique<CRegSettings>(outputtest::kSettingsName);
        m_page = std::make_unique<CClipboardDlg>(m_parent.Wnd(), m_settings.get());
        ASSERT_TRUE(m_page->Create(IDD_CLIPBOARD, m_parent.Wnd()));
        m_executor.reset(m_page->CreateExecute());
        ASSERT_NE(nullptr, m_executor);
        m_text.Put("before the capture");
        ASSERT_EQ("before the capture", ClipboardText());
    }
    void TearDown() override
    {
        m_executor.reset();
        if (m_page) m_page->DestroyWindow();
        outputtest::DeleteSettingsKey();
    }
    outputtest::ParentWindow m_parent;
    TextOwner m_text;
    std::unique_ptr<CRegSettings> m_settings;
    std::unique_ptr<CClipboardDlg> m_page;
    std::unique_ptr<CToExecute> m_executor;
};

TEST_F(ClipboardTest, PageStoresItsNameAndLendsItsWindow)
{
    EXPECT_EQ("Save result to clipboard", outputtest::ReadSettingsText(IDS_LAST_TO_SELECTION));
    auto* executor = dynamic_cast<CClipboardExecute*>(m_executor.get());
    ASSERT_NE(nullptr, executor);
    EXPECT_EQ(static_cast<CWnd*>(m_page.get()), executor->m_ownerWnd);
    EXPECT_EQ(1, m_executor->Finish());
}

TEST_F(ClipboardTest, ReplacesTheContentsWithThreeFormats)
{
    CBitmap image;
    outputtest::MakePatternBitmap(image, 23, 9);
    ASSERT_EQ(1, m_executor->Output(&image));

    const auto formats = ClipboardFormats();
    EXPECT_TRUE(Has(formats, CF_DIB));
    EXPECT_TRUE(Has(formats, CF_BITMAP));
    EXPECT_TRUE(Has(formats, CF_PALETTE));
    // CF_DIBV5 is let through because the system offers it by itself, converted from the other
    // bitmap formats.
    for (UINT f : formats) {
        EXPECT_TRUE(f == CF_DIB || f == CF_BITMAP || f == CF_PALETTE || f == CF_DIBV5)
            << "unexpected clipboard format " << f;
    }
    EXPECT_EQ(HWND(*m_page), GetClipboardOwner());

    BITMAP info{};
    image.GetBitmap(&info);
    const ClipboardDib dib = ReadClipboardDib();
    EXPECT_EQ(DibDepthForBitmap(info.bmBitsPixel * info.bmPlanes), dib.header.biBitCount);
    EXPECT_EQ(DWORD(BI_RGB), dib.header.biCompression);
    EXPECT_EQ(0u, dib.header.biClrUsed);
    EXPECT_EQ(Pattern(23, 9), dib.pixels);

    ASSERT_TRUE(OpenClipboardWhenFree(nullptr));
    // Both handles stay the clipboard's property and are not deleted. What they hold is copied
    // into locals before CloseClipboard, and the checks come after it, so that a failed ASSERT
    // cannot return with the clipboard still open.
    HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    HPALETTE palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
    std::vector<uint32_t> bitmapPixels;
    if (bitmap)
        bitmapPixels = kelvora_test::ReadBitmapPixels(bitmap);
    PALETTEENTRY stockEntries[20], clipEntries[20];
    const UINT stockCount = GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 20, stockEntries);
    const UINT clipCount = palette ? GetPaletteEntries(palette, 0, 20, clipEntries) : 0;
    CloseClipboard();
    EXPECT_EQ(Pattern(23, 9), bitmapPixels);
    ASSERT_EQ(stockCount, clipCount) << "CF_PALETTE is the stock default palette";
    EXPECT_EQ(0, std::memcmp(stockEntries, clipEntries, clipCount * sizeof(PALETTEENTRY)));
}

TEST_F(ClipboardTest, DibDepthFollowsTheImage)
{
    // Bitmap depth first, expected DIB depth second: up to 8 bits the depth is kept, while 16 and
    // 32 both become 24.
    const std::pair<UINT, WORD> cases[] = {{1, 1}, {4, 4}, {8, 8}, {16, 24}, {24, 24}, {32, 24}};
    for (const auto& [bitmapBits, dibBits] : cases) {
        CBitmap image;
        // With no initial bits the contents are undefined, so this test looks at the header and
        // not at the pixels.
        ASSERT_TRUE(image.Attach(CreateBitmap(5, 3, 1, bitmapBits, nullptr)));
        ASSERT_EQ(1, m_executor->Output(&image));
        const ClipboardDib dib = ReadClipboardDib();
        EXPECT_EQ(dibBits, dib.header.biBitCount) << bitmapBits;
        EXPECT_EQ(5, dib.header.biWidth);
    }
}

TEST_F(ClipboardTest, LastCaptureOfTheSessionWins)
{
    CBitmap first, second;
    outputtest::MakePatternBitmap(first, 4, 4);
    outputtest::MakePatternBitmap(second, 7, 5);
    ASSERT_EQ(1, m_executor->Output(&first));
    ASSERT_EQ(1, m_executor->Output(&second));
    const ClipboardDib dib = ReadClipboardDib();
    EXPECT_EQ(7, dib.header.biWidth);
    EXPECT_EQ(Pattern(7, 5), dib.pixels);
}

// How long the output keeps trying for a clipboard that another program holds.
constexpr DWORD kPatienceMs = (CClipboardExecute::kOpenTries - 1) * CClipboardExecute::kOpenRetryPauseMs;

TEST_F(ClipboardTest, ReachesTheClipboardBesideAProgramThatKeepsReadingIt)
{
    // Holds the clipboard for a third of the output's patience each time, and lets go as long.
    const std::string timing = std::to_string(kPatienceMs / 3);
    // The reader's hold must end well within the output's tries: a patience of 300 ms would give
    // 100 ms held and 100 ms free in turn, so a capture begun during a hold still meets a free
    // spell.
    OutTool reader("reader " + timing + " " + timing);
    ASSERT_TRUE(reader.Started());
    MessageBoxWatcher watcher;
    const std::pair<int, int> sizes[] = {{23, 9}, {7, 5}, {31, 17}, {4, 4}, {12, 30}};
    for (const auto& [width, height] : sizes) {
        CBitmap image;
        outputtest::MakePatternBitmap(image, width, height);
        // Each capture comes while the reader has the clipboard open.
        ASSERT_TRUE(reader.WaitUntilHolding());
        EXPECT_EQ(1, m_executor->Output(&image)) << width << "x" << height;
        const ClipboardDib dib = ReadClipboardDib();
        EXPECT_EQ(width, dib.header.biWidth);
        EXPECT_EQ(Pattern(width, height), dib.pixels) << width << "x" << height;
    }
    PumpFor(50);
    // The text after << is evaluated only if the expectation fails, which means there is a box, so
    // front() is not called on an empty list.
    EXPECT_EQ(0u, watcher.Boxes().size()) << watcher.Boxes().front().text;
}

TEST_F(ClipboardTest, ClipboardHeldOpenElsewhereStaysUnchanged)
{
    // Held far longer than the output tries for, then let go: an output that waited
    // for it would reach the clipboard.
    OutTool holder("hold " + std::to_string(10 * kPatienceMs));
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(holder.WaitUntilHolding());
    CBitmap image;
    outputtest::MakePatternBitmap(image, 4, 4);
    MessageBoxWatcher watcher;
    const int result = m_executor->Output(&image);
    PumpFor(50);
    // The result was taken during the hold. The reads below need the clipboard free, so the holder
    // has to be gone first.
    ASSERT_TRUE(holder.WaitForEnd());
    EXPECT_EQ(0, result) << "the output gives up while the other program holds the clipboard";
    // The user is told, with the system's reason after the blank line.
    ASSERT_EQ(1u, watcher.Boxes().size());
    EXPECT_TRUE(watcher.Boxes()[0].hasIcon);
    const std::string& text = watcher.Boxes()[0].text;
    EXPECT_NE(std::string::npos, text.find("clipboard")) << text;
    // Something must follow the blank line: in "abc\n\nx" the gap is at 3, and 3 + 2 is less than
    // the size of 6.
    const size_t gap = text.find("\n\n");
    ASSERT_NE(std::string::npos, gap) << text;
    EXPECT_LT(gap + 2, text.size()) << text;
    EXPECT_EQ("before the capture", ClipboardText());
    EXPECT_EQ(std::vector<UINT>{CF_TEXT}, [] {
        auto formats = ClipboardFormats();
        // Text formats the system derives from CF_TEXT.
        formats.erase(std::remove_if(formats.begin(), formats.end(),
                                     [](UINT f) { return f == CF_OEMTEXT || f == CF_UNICODETEXT || f == CF_LOCALE; }),
                      formats.end());
        return formats;
    }());
}

TEST_F(ClipboardTest, NoImageDataLeavesTheClipboardAlone)
{
    CBitmap empty;
    MessageBoxWatcher watcher;
    EXPECT_EQ(0, m_executor->Output(&empty));
    PumpFor(50);
    EXPECT_EQ(1u, watcher.Boxes().size());
    EXPECT_EQ("before the capture", ClipboardText());
}

// Stand-ins for system calls that fail as they do when memory runs out.
HBITMAP WINAPI FailingCreateDIBitmap(HDC, const BITMAPINFOHEADER*, DWORD, const void*, const BITMAPINFO*, UINT)
{
    // The executor's box must carry a reason, and the test looks for this error's text in it, so a
    // null result alone would not do.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

HPALETTE WINAPI FailingCreatePalette(const LOGPALETTE*)
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

HANDLE WINAPI FailingSetClipboardData(UINT, HANDLE)
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

TEST_F(ClipboardTest, APieceThatCannotBeMadeOrPlacedIsReportedWithWhatTheClipboardHolds)
{
    struct Case {
        const char* failure;
        const char* dll;
        const char* function;
        // The address passes through void*, so the compiler cannot check it: a replacement must
        // have the same parameters and calling convention as the function it stands for.
        void* replacement;
        bool textKept; // else the clipboard was emptied for the image and stays empty
    };
    const Case cases[] = {
        {"no bitmap", "gdi32.dll", "CreateDIBitmap", reinterpret_cast<void*>(&FailingCreateDIBitmap), true},
        {"no palette", "gdi32.dll", "CreatePalette", reinterpret_cast<void*>(&FailingCreatePalette), true},
        {"the clipboard refuses the image", "user32.dll", "SetClipboardData",
         reinterpret_cast<void*>(&FailingSetClipboardData), false},
    };
    // The order of the output's steps decides what is left. Bitmap and palette are made before the
    // clipboard is emptied, so those failures keep the text; SetClipboardData comes after the
    // emptying, so its failure leaves nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        // Restores the text for each case, since an earlier one may have emptied the clipboard.
        m_text.Put("before the capture");
        CBitmap image;
        outputtest::MakePatternBitmap(image, 23, 9);
        MessageBoxWatcher watcher;
        int result = -1;
        {
            // The patch is confined to this block because Put, called again for the next case,
            // uses SetClipboardData itself.
            ScopedImportPatch failing(c.dll, c.function, c.replacement);
            ASSERT_TRUE(failing.Active()) << c.function << " is not imported";
            result = m_executor->Output(&image);
        }
        PumpFor(50);
        EXPECT_EQ(0, result);
        EXPECT_EQ(1u, watcher.Boxes().size());
        // The count above is checked with EXPECT, which goes on after a failure, so an empty list
        // must not be indexed here.
        const std::string text = watcher.Boxes().empty() ? "<no box>" : watcher.Boxes()[0].text;
        EXPECT_NE(std::string::npos, text.find("\n\nNot enough memory")) << text;
        if (c.textKept) {
            EXPECT_EQ("before the capture", ClipboardText());
            EXPECT_NE(std::string::npos, text.find("still holds what it held before")) << text;
        } else {
            EXPECT_EQ(std::vector<UINT>{}, ClipboardFormats());
            EXPECT_NE(std::string::npos, text.find("clipboard is empty now")) << text;
        }
    }
}

} // namespace
