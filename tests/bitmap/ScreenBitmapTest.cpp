/*
 * Tests screen capture, conversion between bitmaps and DIBs, palettes and BMP writing on a live
 * display. The main fixture shows a window with a known pattern, so a captured pixel can be
 * compared with the pattern at the same place. Several conversion and file tests first capture a
 * piece of that window, turn it into a packed DIB and check its header, pixels or bytes on disk.
 * The derived file fixture also records the paths it hands out and deletes them afterwards. The
 * results depend on the real screen and pointer, so a window over the pattern or a moving mouse
 * can upset them.
 */
#include "app/BitmapMath.h"
#include "app/ScreenBitmap.h"
#include "tests/bitmap/TestScreen.h"
#include "tests/tools/SquareCursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using kelvora_test::PixelOf;
using kelvora_test::ReadBitmapPixels;
using kelvora_test::SquareCursor;
using testscreen::PatternWindow;

namespace {

// A packed DIB owned by the test.
struct Dib {
    // Takes over the handle, which is null after a failed conversion; check it before calling
    // Header().
    explicit Dib(HGLOBAL h) : handle(h) {}
    ~Dib()
    {
        if (handle) GlobalFree(handle);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    // Returns a copy, so the block is unlocked again before the caller looks at the fields.
    BITMAPINFOHEADER Header() const
    {
        BITMAPINFOHEADER h{};
        std::memcpy(&h, GlobalLock(handle), sizeof h);
        GlobalUnlock(handle);
        return h;
    }
    HGLOBAL handle;
};

// GetTempPath ends the folder with a backslash, so the leaf is appended directly.
std::string TempPath(const char* leaf)
{
    char folder[MAX_PATH];
    GetTempPath(MAX_PATH, folder);
    return std::string(folder) + leaf;
}

// Binary mode keeps the bytes and the size as they are on disk; a file that cannot be opened reads
// as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool FileExists(const std::string& path)
{
    return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Gives each test a fresh pattern window of 64 x 48 pixels at (200, 150), which goes with the
// fixture.
class ScreenBitmapTest : public ::testing::Test {
protected:
    static constexpr int kX = 200, kY = 150, kW = 64, kH = 48;
    void SetUp() override
    {
        m_window = std::make_unique<PatternWindow>(kX, kY, kW, kH);
        // A fatal failure here keeps the test body from running against a screen without the
        // pattern.
        ASSERT_TRUE(m_window->WaitUntilShown()) << "the pattern window never reached the screen";
    }
    // Pixels of the pattern window's rectangle as the screen shows them.
    void ExpectPattern(const std::vector<uint32_t>& pixels, int width, int height, int offsetX = 0, int offsetY = 0)
    {
        // Pixels lie row by row from the top: with width 64, (3, 2) is element 131. The offsets
        // name the pattern pixel expected at the capture's corner.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(m_window->Expected(x + offsetX, y + offsetY), pixels[size_t(y) * width + x])
                    << "at " << x << "," << y;
    }
    std::unique_ptr<PatternWindow> m_window;
};

TEST_F(ScreenBitmapTest, CapturesTheScreenRectangle)
{
    CBitmap target;
    RECT rect{kX, kY, kX + kW, kY + kH};
    // Success is reported by returning the very target that was passed in.
    ASSERT_EQ(&target, CaptureScreenRect(rect, &target, FALSE));
    int width, height;
    const auto pixels = ReadBitmapPixels(target, &width, &height);
    ASSERT_EQ(kW, width);
    ASSERT_EQ(kH, height);
    ExpectPattern(pixels, width, height);
    // The permanent handle map must lead back to target, which shows that target itself holds the
    // new bitmap and not a temporary wrapper.
    EXPECT_EQ(&target, CGdiObject::FromHandlePermanent(target.GetSafeHandle()));
}

TEST_F(ScreenBitmapTest, ClampsToTheDisplay)
{
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        RECT rect;
        int width, height;
    };
    // Edges are cut at the display: -10 to 50 leaves 50 columns, and a right edge 76 beyond the
    // screen leaves the 24 before it.
    const Case cases[] = {
        {{-10, -20, 50, 40}, 50, 40},
        {{screenW - 24, screenH - 68, screenW + 76, screenH + 32}, 24, 68},
        {{screenW - 1, 0, screenW + 100, 10}, 1, 10},
    };
    for (const auto& c : cases) {
        CBitmap target;
        ASSERT_NE(nullptr, CaptureScreenRect(c.rect, &target, FALSE));
        BITMAP info{};
        target.GetBitmap(&info);
        EXPECT_EQ(c.width, info.bmWidth);
        EXPECT_EQ(c.height, info.bmHeight);
    }
    // The clamped copy starts at the display's corner.
    m_window.reset();
    PatternWindow corner(0, 0, 60, 50);
    ASSERT_TRUE(corner.WaitUntilShown());
    CBitmap target;
    ASSERT_NE(nullptr, CaptureScreenRect(RECT{-10, -20, 50, 40}, &target, FALSE));
    int width, height;
    const auto pixels = ReadBitmapPixels(target, &width, &height);
    // Pixel (0, 0) must be the screen's (0, 0), not shifted by the 10 columns and 20 rows that
    // were cut off.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(corner.Expected(x, y), pixels[size_t(y) * width + x]) << x << "," << y;
}

TEST_F(ScreenBitmapTest, EmptyOrOffDisplayRectanglesGiveNothing)
{
    // Zero width, zero height, swapped sides, and two places off the display. The fourth relies on
    // a display at most 4000 pixels wide.
    const RECT cases[] = {
        {10, 10, 10, 50}, {10, 10, 50, 10}, {50, 10, 10, 50}, {4000, 10, 4100, 50}, {-300, -300, -200, -200},
    };
    for (const RECT& rect : cases) {
        CBitmap target;
        EXPECT_EQ(nullptr, CaptureScreenRect(rect, &target, FALSE));
        EXPECT_EQ(nullptr, target.GetSafeHandle());
    }
}

TEST(ScreenBitmapCursor, DrawsTheCursorAtItsHotspot)
{
    PatternWindow white(0, 0, 300, 300, RGB(255, 255, 255));
    ASSERT_TRUE(white.WaitUntilShown());
    struct Case {
        int hotX, hotY, expectX, expectY;
    };
    // The square's corner lies at pointer minus capture corner minus hotspot: 30 - 10 - 8 = 12, or
    // 30 - 10 - 0 = 20.
    const Case cases[] = {{8, 8, 12, 12}, {0, 0, 20, 20}};
    for (const auto& c : cases) {
        HCURSOR cursor = SquareCursor(c.hotX, c.hotY);
        ASSERT_NE(nullptr, cursor);
        ASSERT_TRUE(SetCursorPos(30, 30));
        POINT at{};
        // The move may take effect late, so messages are run until GetCursorPos confirms the
        // position.
        ASSERT_TRUE(kelvora_test::PumpUntil([&] { return GetCursorPos(&at) && at.x == 30 && at.y == 30; }, 3000));
        // Set after pumping: the window under the pointer resets the cursor on WM_SETCURSOR.
        SetCursor(cursor);
        if (GetCursor() != cursor) {
            DestroyCursor(cursor);
            GTEST_SKIP() << "this platform does not report the cursor set by the thread";
        }
        CBitmap target;
        ASSERT_NE(nullptr, CaptureScreenRect(RECT{10, 10, 200, 200}, &target, TRUE));
        int width, height;
        const auto pixels = ReadBitmapPixels(target, &width, &height);
        auto at_ = [&](int x, int y) { return pixels[size_t(y) * width + x]; };
        // The 4 x 4 block must be black and the three pixels just beyond it still white, which
        // pins down both place and size.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(0u, at_(c.expectX + x, c.expectY + y)) << x << "," << y;
        EXPECT_EQ(0xFFFFFFu, at_(c.expectX - 1, c.expectY - 1));
        EXPECT_EQ(0xFFFFFFu, at_(c.expectX + 4, c.expectY + 4));
        EXPECT_EQ(0xFFFFFFu, at_(c.expectX + 4, c.expectY));
        // Another cursor is set first because a cursor in use must not be destroyed.
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        DestroyCursor(cursor);
    }
}

// Converts a capture to a DIB and back. At 24 and 32 bits the pixels must return unchanged; at 8
// bits and below they only have to come from the DIB's colour table.
TEST_F(ScreenBitmapTest, DibRoundTripsAtEveryAcceptedDepth)
{
    CBitmap captured;
    ASSERT_NE(nullptr, CaptureScreenRect(RECT{kX, kY, kX + kW, kY + kH}, &captured, FALSE));
    const auto original = ReadBitmapPixels(captured);
    struct Case {
        WORD bits;
        bool exact; // the depth holds every pattern colour
    };
    const Case cases[] = {{24, true}, {32, true}, {8, false}, {4, false}, {1, false}};
    for (const auto& c : cases) {
        Dib dib(ConvertBitmapToDib(&captured, c.bits, BI_RGB, nullptr));
        ASSERT_NE(nullptr, dib.handle) << c.bits;
        const BITMAPINFOHEADER h = dib.Header();
        EXPECT_EQ(40u, h.biSize);
        EXPECT_EQ(kW, h.biWidth);
        EXPECT_EQ(kH, h.biHeight);
        EXPECT_EQ(c.bits, h.biBitCount);
        EXPECT_EQ(DWORD(BI_RGB), h.biCompression);
        EXPECT_EQ(DibImageBytes(kW, c.bits, kH), h.biSizeImage);
        // The allocation may be larger than what was asked for, hence at least and not equal.
        EXPECT_GE(GlobalSize(dib.handle), 40 + DibColorTableSize(&h) + h.biSizeImage);

        // The returned bitmap belongs to the caller and is deleted once its pixels are read.
        HBITMAP back = ConvertDibToBitmap(dib.handle, nullptr);
        ASSERT_NE(nullptr, back) << c.bits;
        const auto roundTrip = ReadBitmapPixels(back);
        DeleteObject(back);
        if (c.exact) {
            EXPECT_EQ(original, roundTrip) << c.bits;
        } else {
            // Every pixel becomes one of the DIB's own table colours.
            const BYTE* block = static_cast<const BYTE*>(GlobalLock(dib.handle));
            const auto* table = reinterpret_cast<const RGBQUAD*>(block + 40);
            std::vector<uint32_t> colours;
            for (int i = 0; i < DibColorCount(&h); ++i)
                colours.push_back((uint32_t(table[i].rgbRed) << 16) | (table[i].rgbGreen << 8) | table[i].rgbBlue);
            // table points into the block, so the unlock waits until the colours are copied.
            GlobalUnlock(dib.handle);
            for (uint32_t p : roundTrip)
                ASSERT_NE(colours.end(), std::find(colours.begin(), colours.end(), p)) << c.bits << ": " << p;
        }
    }
}

TEST_F(ScreenBitmapTest, ConvertsOnlyTheAcceptedFormats)
{
    CBitmap captured;
    // A good 10 x 10 source, so a null result in the loop comes from the format and not from the
    // bitmap.
    ASSERT_NE(nullptr, CaptureScreenRect(RECT{kX, kY, kX + 10, kY + 10}, &captured, FALSE));
    const std::pair<WORD, DWORD> refused[] = {{16, BI_RGB}, {0, BI_RGB}, {1, BI_RLE8}, {4, BI_RLE8},
                                              {8, BI_RLE4}, {24, BI_RLE8}, {12, BI_RGB}, {8, BI_BITFIELDS}};
    for (const auto& [bits, compression] : refused)
        EXPECT_EQ(nullptr, ConvertBitmapToDib(&captured, bits, compression, nullptr)) << bits << "/" << compression;
    EXPECT_EQ(nullptr, ConvertBitmapToDib(nullptr, 24, BI_RGB, nullptr));
    CBitmap empty;
    EXPECT_EQ(nullptr, ConvertBitmapToDib(&empty, 24, BI_RGB, nullptr));
    EXPECT_EQ(nullptr, ConvertBitmapToDibAuto(&empty, nullptr));
    EXPECT_EQ(nullptr, ConvertBitmapToDibAuto(nullptr, nullptr));
    EXPECT_EQ(nullptr, ConvertDibToBitmap(nullptr, nullptr));
}

// Bitmaps of each device-dependent depth with a pattern of pure colours that every
// depth from 4 bits up holds exactly (black and white only at 1 bit).
TEST(ScreenBitmapAuto, DibAtTheBitmapsOwnDepth)
{
    // The order matters: a colourCount of 2 takes black and white alone, as the 1-bit case needs.
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                RGB(255, 255, 0)};
    struct Case {
        UINT bitmapBits;
        WORD dibBits;
        int colourCount;
    };
    // 16 and 32 bits both become 24; the other depths stay as they are.
    const Case cases[] = {{1, 1, 2}, {4, 4, 6}, {8, 8, 6}, {16, 24, 6}, {24, 24, 6}, {32, 24, 6}};
    for (const auto& c : cases) {
        const int w = 13, h = 7;
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.Attach(CreateBitmap(w, h, 1, c.bitmapBits, nullptr))) << c.bitmapBits;
        // Paint the pattern through a DIB so that no palette stands in the way.
        std::vector<uint32_t> want(size_t(w) * h);
        // With six colours each row starts two colours further on, so an upside-down copy would
        // not match.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) want[size_t(y) * w + x] = PixelOf(colours[(x + 2 * y) % c.colourCount]);
        ASSERT_EQ(h, kelvora_test::WriteBitmapPixels(bitmap, w, h, want)) << c.bitmapBits;
        // Confirms that the pattern really is in the bitmap, so a mismatch further down points to
        // the conversion.
        ASSERT_EQ(want, ReadBitmapPixels(bitmap)) << "the platform kept the " << c.bitmapBits << "-bit pattern";

        Dib dib(ConvertBitmapToDibAuto(&bitmap, nullptr));
        ASSERT_NE(nullptr, dib.handle) << c.bitmapBits;
        const BITMAPINFOHEADER header = dib.Header();
        EXPECT_EQ(c.dibBits, header.biBitCount) << c.bitmapBits;
        EXPECT_EQ(DWORD(BI_RGB), header.biCompression);
        EXPECT_EQ(DibImageBytes(w, c.dibBits, h), header.biSizeImage);
        HBITMAP back = ConvertDibToBitmap(dib.handle, nullptr);
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(want, ReadBitmapPixels(back)) << c.bitmapBits;
        DeleteObject(back);
    }
}

TEST(ScreenBitmapPalette, SystemPaletteFitsItsEntryCount)
{
    HDC screen = GetDC(nullptr);
    const int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    const int count = DeviceColorCount(screen);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(SystemPaletteSize(depth), count);
    CPalette palette;
    ASSERT_EQ(&palette, CreateSystemPalette(&palette));
    // CreateSystemPalette returns its argument even when the display has no palette, so only the
    // handle tells the two cases apart.
    if (count == 0) {
        EXPECT_EQ(nullptr, palette.GetSafeHandle()) << "a " << depth << "-bit display has no system palette";
    } else {
        ASSERT_NE(nullptr, palette.GetSafeHandle());
        EXPECT_EQ(count, palette.GetEntryCount());
    }
}

class DibFileTest : public ScreenBitmapTest {
protected:
    // Runs after a failed assertion too, so the files are removed then as well.
    void TearDown() override
    {
        for (const auto& path : m_files) DeleteFile(path.c_str());
    }
    // Records the path for TearDown and deletes a leftover of that name, so later checks see only
    // what this test wrote.
    std::string Path(const char* leaf)
    {
        m_files.push_back(TempPath(leaf));
        DeleteFile(m_files.back().c_str());
        return m_files.back();
    }
    std::vector<std::string> m_files;
};

TEST_F(DibFileTest, WritesHeaderAndDibByteForByte)
{
    CBitmap captured;
    ASSERT_NE(nullptr, CaptureScreenRect(RECT{kX, kY, kX + 10, kY + 10}, &captured, FALSE));
    for (WORD bits : {WORD(1), WORD(4), WORD(8), WORD(24), WORD(32)}) {
        Dib dib(ConvertBitmapToDib(&captured, bits, BI_RGB, nullptr));
        ASSERT_NE(nullptr, dib.handle);
        // The name is the same in each round; Path deletes the previous depth's file first.
        const std::string path = Path("kvor_dib.bmp");
        ASSERT_EQ(kDibFileWritten, WriteDibFile(dib.handle, path.c_str()));
        const std::string file = ReadFile(path);
        const BITMAPINFOHEADER h = dib.Header();
        const DWORD table = DibColorTableSize(&h);
        // Ten pixels at 24 bits are 30 bytes, padded to 32, so the image is 320 and the file 14 +
        // 40 + 0 + 320 = 374.
        const DWORD image = DibRowBytes(10, bits) * 10;
        ASSERT_EQ(14 + 40 + table + image, file.size()) << bits;
        BITMAPFILEHEADER fh;
        std::memcpy(&fh, file.data(), sizeof fh);
        EXPECT_EQ(0x4D42, fh.bfType);
        EXPECT_EQ(file.size(), fh.bfSize);
        EXPECT_EQ(14 + 40 + table, fh.bfOffBits);
        EXPECT_EQ(0, fh.bfReserved1);
        EXPECT_EQ(0, fh.bfReserved2);
        const char* block = static_cast<const char*>(GlobalLock(dib.handle));
        // Past the 14-byte file header the file must equal the memory block: info header, colour
        // table and pixels.
        EXPECT_EQ(0, std::memcmp(block, file.data() + 14, file.size() - 14)) << bits;
        GlobalUnlock(dib.handle);
    }
}

TEST_F(DibFileTest, FailuresAndReplacement)
{
    EXPECT_EQ(kDibFileNoDib, WriteDibFile(nullptr, Path("kvor_null.bmp").c_str()));
    EXPECT_FALSE(FileExists(m_files.back()));

    CBitmap captured;
    ASSERT_NE(nullptr, CaptureScreenRect(RECT{kX, kY, kX + 3, kY + 2}, &captured, FALSE));
    Dib dib(ConvertBitmapToDib(&captured, 32, BI_RGB, nullptr));
    ASSERT_NE(nullptr, dib.handle);
    // TempPath and not Path, because no file should come into being that needs deleting.
    EXPECT_EQ(kDibFileWriteFailed, WriteDibFile(dib.handle, TempPath("kvor_no_such_folder\\x.bmp").c_str()));
    EXPECT_FALSE(FileExists(TempPath("kvor_no_such_folder\\x.bmp")));

    const std::string path = Path("kvor_replace.bmp");
    // The temporary stream closes at the end of this statement, so the file is complete and closed
    // before WriteDibFile opens it.
    std::ofstream(path, std::ios::binary) << std::string(5000, 'x');
    ASSERT_EQ(kDibFileWritten, WriteDibFile(dib.handle, path.c_str()));
    // 14 + 40 + 2 rows of 12 bytes make 78; a remainder of the old 5000 bytes would show in the
    // size.
    EXPECT_EQ(78u, ReadFile(path).size()) << "3 x 2 at 32 bits replaces the older, longer file";

    // A stale image size is corrected in the file and in the DIB itself.
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib.handle));
    // The right size is 2 rows of 3 * 4 bytes, 24, so this value must not survive the write.
    header->biSizeImage = 12345;
    GlobalUnlock(dib.handle);
    ASSERT_EQ(kDibFileWritten, WriteDibFile(dib.handle, path.c_str()));
    const std::string file = ReadFile(path);
    ASSERT_EQ(78u, file.size());
    BITMAPINFOHEADER written;
    std::memcpy(&written, file.data() + 14, sizeof written);
    EXPECT_EQ(24u, written.biSizeImage);
    EXPECT_EQ(24u, dib.Header().biSizeImage);

    // A DIB that is not a 40-byte-header DIB is not written, and says so; the file of
    // that name is not touched, and none is made where there was none.
    HGLOBAL core = GlobalAlloc(GHND, 64);
    // GHND zeroes the block, so the 12-byte core header size is all that marks its kind.
    static_cast<BITMAPCOREHEADER*>(GlobalLock(core))->bcSize = sizeof(BITMAPCOREHEADER);
    GlobalUnlock(core);
    EXPECT_EQ(kDibFileUnreadable, WriteDibFile(core, path.c_str()));
    EXPECT_EQ(file, ReadFile(path));
    EXPECT_EQ(kDibFileUnreadable, WriteDibFile(core, Path("kvor_core.bmp").c_str()));
    EXPECT_FALSE(FileExists(m_files.back()));
    GlobalFree(core);
}

TEST_F(DibFileTest, BitmapFileAtTheDisplayDepth)
{
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const int depth = GetDeviceCaps(display, BITSPIXEL) * GetDeviceCaps(display, PLANES);
    DeleteDC(display);
    CBitmap captured;
    ASSERT_NE(nullptr, CaptureScreenRect(RECT{kX, kY, kX + kW, kY + kH}, &captured, FALSE));
    const std::string path = Path("kvor_display.bmp");
    // The result is 0 for success and 1 for the two failures tried below.
    EXPECT_EQ(0, WriteBitmapFile(&captured, nullptr, path.c_str()));
    const std::string file = ReadFile(path);
    // The two headers take 54 bytes; with fewer, the copy below would read past the end.
    ASSERT_GE(file.size(), 54u);
    BITMAPINFOHEADER h;
    std::memcpy(&h, file.data() + 14, sizeof h);
    // On a 32-bit display this is 32, whereas ConvertBitmapToDibAuto makes 24 from a 32-bit
    // bitmap.
    EXPECT_EQ(FileDepthForDisplay(depth), h.biBitCount);
    EXPECT_EQ(DWORD(BI_RGB), h.biCompression);

    EXPECT_EQ(1, WriteBitmapFile(&captured, nullptr, TempPath("kvor_no_such_folder\\y.bmp").c_str()));
    // No image data: nothing is written, and the result says so.
    CBitmap empty;
    const std::string untouched = Path("kvor_untouched.bmp");
    // Path has removed any earlier file, so one found afterwards would come from this call.
    EXPECT_EQ(1, WriteBitmapFile(&empty, nullptr, untouched.c_str()));
    EXPECT_FALSE(FileExists(untouched));
}

} // namespace
