#include "app/BitmapMath.h"
#include "outputs/CClipboardDlg.h"
#include "outputs/CClipboardExecute.h"
#include "resources/resource.h"
#include "tests/framework/WinTestHelpers.h"
#include "tests/outputs/OutputTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Wine's desktop process opens the clipboard briefly after each change to offer it
// to X; wait (pumping) until it is free.
bool OpenClipboardWhenFree(HWND owner)
{
    const DWORD start = GetTickCount();
    while (!OpenClipboard(owner)) {
        if (GetTickCount() - start > 5000) return false;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void WaitUntilClipboardFree()
{
    if (OpenClipboardWhenFree(nullptr)) CloseClipboard();
}

// Our own window for putting text on the clipboard, as another program would.
class TextOwner {
public:
    TextOwner()
        : m_hwnd(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr))
    {
    }
    ~TextOwner() { DestroyWindow(m_hwnd); }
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

std::vector<uint32_t> Pattern(int width, int height)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(outputtest::GradientPixel(x, y));
    return pixels;
}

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
        WaitUntilClipboardFree();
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
    const std::pair<UINT, WORD> cases[] = {{1, 1}, {4, 4}, {8, 8}, {16, 24}, {24, 24}, {32, 24}};
    for (const auto& [bitmapBits, dibBits] : cases) {
        CBitmap image;
        ASSERT_TRUE(image.Attach(CreateBitmap(5, 3, 1, bitmapBits, nullptr)));
        WaitUntilClipboardFree();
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
    WaitUntilClipboardFree();
    ASSERT_EQ(1, m_executor->Output(&second));
    const ClipboardDib dib = ReadClipboardDib();
    EXPECT_EQ(7, dib.header.biWidth);
    EXPECT_EQ(Pattern(7, 5), dib.pixels);
}

TEST_F(ClipboardTest, ClipboardHeldOpenElsewhereStaysUnchanged)
{
    HANDLE opened = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        OpenClipboardWhenFree(window);
        SetEvent(opened);
        WaitForSingleObject(release, 10000);
        CloseClipboard();
        DestroyWindow(window);
    });
    WaitForSingleObject(opened, 10000);
    CBitmap image;
    outputtest::MakePatternBitmap(image, 4, 4);
    MessageBoxWatcher watcher;
    const DWORD start = GetTickCount();
    const int result = m_executor->Output(&image);
    const DWORD took = GetTickCount() - start;
    PumpFor(50);
    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
    EXPECT_EQ(0, result);
    EXPECT_LT(took, 2000u) << "Output must not wait for the clipboard";
    // The user is told, with the system's reason after the blank line.
    ASSERT_EQ(1u, watcher.Boxes().size());
    EXPECT_TRUE(watcher.Boxes()[0].hasIcon);
    const std::string& text = watcher.Boxes()[0].text;
    EXPECT_NE(std::string::npos, text.find("clipboard")) << text;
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

} // namespace
