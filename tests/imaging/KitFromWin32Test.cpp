// The kit's two Win32 ways in: packed DIBs of every depth and bitmap handles.
#include "imaging/CxImage.h"
#include "imaging/CxMemFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Holds the channels as red, green, blue, while DIB rows store blue first; the helpers that write
// and read pixels swap them.
struct Rgb {
    uint8_t r, g, b;
};

// Owns a movable global block.
class GlobalBlock {
public:
    // Takes over the handle, which may be null, and frees it at the end. Copying is deleted
    // because two owners would free the same block twice.
    explicit GlobalBlock(HGLOBAL h) : m_handle(h) {}
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    ~GlobalBlock()
    {
        if (m_handle)
            GlobalFree(m_handle);
    }
    HGLOBAL Get() const { return m_handle; }

private:
    HGLOBAL m_handle;
};

// Writes `bits` bits of `value` at bit position `bit` of a row, most significant first.
void PutBits(uint8_t* row, size_t bit, unsigned bits, uint32_t value)
{
    // Bits are only ever set, not cleared, so the row must start as zeros. Writing 4 bits of 0xA
    // at bit 4 sets 0x08 and 0x02, giving a first byte of 0x0A.
    for (unsigned i = 0; i < bits; ++i) {
        size_t b = bit + i;
        if ((value >> (bits - 1 - i)) & 1)
            row[b / 8] = static_cast<uint8_t>(row[b / 8] | (0x80 >> (b % 8)));
    }
}

// One source layout and what the image must look like after it: sources of up to 8 bits keep their
// depth and palette, deeper ones become 24-bit.
struct DibCase {
    const char* name;
    WORD bitCount;
    DWORD compression;
    bool topDown;
    DWORD colorsUsed; // 0: the full table
    uint32_t expectedBpp;
    int tolerance; // per channel, for 16-bit sources
};

// With 13 pixels, rows of each depth below 32 bits need padding to reach a multiple of 4 bytes,
// for example 39 bytes padded to 40 at 24 bits. A copy that forgets the padding goes wrong from
// the second row on.
const int kWidth = 13;
const int kHeight = 5;

// Varies along both axes, so shifted or flipped rows are noticed; with 1 bit it is a checkerboard.
// The largest value before the remainder is 12 * 7 + 4 * 3 = 96, so the 8-bit case with 200
// colours uses no index beyond its table.
uint32_t IndexAt(int x, int y, WORD bitCount)
{
    return static_cast<uint32_t>(x * 7 + y * 3) % (1u << bitCount);
}

// Red follows the column and green the row, so mirrored, flipped or swapped pixels give other
// colours. Red reaches 228 and green goes down to 95 without wrapping; blue is cut to 8 bits.
Rgb ColourAt(int x, int y)
{
    return Rgb{static_cast<uint8_t>(x * 19), static_cast<uint8_t>(255 - y * 40), static_cast<uint8_t>((x * y * 11) & 0xFF)};
}

// RGBQUAD starts with blue, so entry 1 is blue 3, green 254 and red 0x5B.
RGBQUAD PaletteEntry(uint32_t i)
{
    return RGBQUAD{static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i), static_cast<BYTE>(i ^ 0x5A), 0};
}

// A packed DIB of the case's layout: palette indices for 8 bits or fewer, ColourAt otherwise.
HGLOBAL MakeDib(const DibCase& c)
{
    const bool masked = c.compression == BI_BITFIELDS;
    // Deeper bitmaps have no colour table. For the others a count of 0 stands for the full table,
    // so 8 bits give 256 entries, or 200 when the case says so.
    const uint32_t tableEntries = c.bitCount <= 8 ? (c.colorsUsed ? c.colorsUsed : 1u << c.bitCount) : 0;
    // Rows are rounded up to whole 32-bit units: at 24 bits, 13 pixels take 312 bits, which makes
    // 10 units or 40 bytes.
    const size_t rowBytes = ((static_cast<size_t>(kWidth) * c.bitCount + 31) / 32) * 4;
    // The parts follow each other without gaps: the header, three 4-byte masks for bit fields, the
    // colour table, then the rows.
    const size_t bitsOffset = sizeof(BITMAPINFOHEADER) + (masked ? 12 : 0) + tableEntries * sizeof(RGBQUAD);
    // The zeros are needed by PutBits, which only sets bits. The block is asked for with just the
    // bytes the layout needs, which the test with missing rows builds on.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bitsOffset + rowBytes * kHeight);
    uint8_t* p = static_cast<uint8_t*>(GlobalLock(block));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kWidth;
    // A negative height marks a DIB whose first stored row is the top one.
    header.biHeight = c.topDown ? -kHeight : kHeight;
    header.biPlanes = 1;
    header.biBitCount = c.bitCount;
    header.biCompression = c.compression;
    header.biClrUsed = c.colorsUsed;
    std::memcpy(p, &header, sizeof header);
    if (masked) {
        // Red 5 bits, green 6 and blue 5, matching the shifts used for the masked pixels below.
        const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(p + sizeof header, masks, sizeof masks);
    }
    for (uint32_t i = 0; i < tableEntries; ++i) {
        RGBQUAD q = PaletteEntry(i);
        // The table ends where the rows begin, so the address is counted back from there: entry 0
        // lies tableEntries * 4 bytes before the rows.
        std::memcpy(p + bitsOffset - (tableEntries - i) * sizeof(RGBQUAD), &q, sizeof q);
    }
    for (int y = 0; y < kHeight; ++y) {
        // In a bottom-up DIB the top row, y = 0, is stored last, as row 4 of 5.
        uint8_t* row = p + bitsOffset + rowBytes * (c.topDown ? y : kHeight - 1 - y);
        for (int x = 0; x < kWidth; ++x) {
            Rgb rgb = ColourAt(x, y);
            switch (c.bitCount) {
            case 1:
            case 4:
            case 8:
                PutBits(row, static_cast<size_t>(x) * c.bitCount, c.bitCount, IndexAt(x, y, c.bitCount));
                break;
            case 16: {
                // The colour at 1,1 is 19, 215, 11. With masks it packs to 2, 53 and 1, or 0x16A1;
                // without them green has 5 bits as well, giving 2, 26 and 1, or 0x0B41.
                uint32_t v = masked ? (rgb.r >> 3) << 11 | (rgb.g >> 2) << 5 | rgb.b >> 3
                                    : (rgb.r >> 3) << 10 | (rgb.g >> 3) << 5 | rgb.b >> 3;
                row[2 * x] = static_cast<uint8_t>(v);
                row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
                break;
            }
            case 24:
                row[3 * x] = rgb.b;
                row[3 * x + 1] = rgb.g;
                row[3 * x + 2] = rgb.r;
                break;
            case 32:
                row[4 * x] = rgb.b;
                row[4 * x + 1] = rgb.g;
                row[4 * x + 2] = rgb.r;
                // The fourth byte is no colour. A value other than zero shows up if it slips into
                // a neighbouring channel.
                row[4 * x + 3] = 0xEE;
                break;
            }
        }
    }
    GlobalUnlock(block);
    // The block is unlocked again and belongs to the caller, who puts it into a GlobalBlock.
    return block;
}

// Counts y from the top, while the image's row 0 is the bottom one. The leftmost pixel sits in the
// highest bits: at 4 bits, x = 3 is in byte 1 with a shift of 0. Valid for depths up to 8 bits; at
// 24, perByte would be 0 and used as a divisor.
uint32_t KitIndex(const CxImage& image, int x, int y)
{
    const uint8_t* row = image.GetBits(image.GetHeight() - 1 - y);
    const uint32_t bpp = image.GetBpp();
    const unsigned perByte = 8 / bpp;
    return (row[x / perByte] >> ((perByte - 1 - x % perByte) * bpp)) & ((1u << bpp) - 1);
}

// For 24-bit images, so the tests assert the depth before calling it. It turns the row order round
// as KitIndex does and swaps blue-first bytes into red, green, blue.
Rgb KitColour(const CxImage& image, int x, int y)
{
    const uint8_t* p = image.GetBits(image.GetHeight() - 1 - y) + 3 * x;
    return Rgb{p[2], p[1], p[0]};
}

// The 16-bit cases allow a difference of 8 because a channel cut to 5 bits loses up to 7. The
// other depths must match exactly.
const DibCase kDibCases[] = {
    {"1bit", 1, BI_RGB, false, 0, 1, 0},
    {"4bit", 4, BI_RGB, false, 0, 4, 0},
    {"8bit", 8, BI_RGB, false, 0, 8, 0},
    {"8bit_top_down", 8, BI_RGB, true, 0, 8, 0},
    {"8bit_short_table", 8, BI_RGB, false, 200, 8, 0},
    {"16bit_555", 16, BI_RGB, false, 0, 24, 8},
    {"16bit_565_bitfields", 16, BI_BITFIELDS, false, 0, 24, 8},
    {"24bit", 24, BI_RGB, false, 0, 24, 0},
    {"24bit_top_down", 24, BI_RGB, true, 0, 24, 0},
    {"32bit", 32, BI_RGB, false, 0, 24, 0},
};

class FromHandle : public ::testing::TestWithParam<DibCase> {};

TEST_P(FromHandle, CopiesHeaderPaletteAndEveryPixel)
{
    const DibCase& c = GetParam();
    GlobalBlock dib(MakeDib(c));
    CxImage image(CxFormatBmp);
    ASSERT_TRUE(image.CreateFromHANDLE(dib.Get())) << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), static_cast<uint32_t>(kWidth));
    EXPECT_EQ(image.GetHeight(), static_cast<uint32_t>(kHeight));
    ASSERT_EQ(image.GetBpp(), c.expectedBpp);
    if (c.bitCount <= 8) {
        // The image has the full table even when the DIB brought fewer colours: 200 given still
        // makes 256.
        ASSERT_EQ(image.GetNumColors(), 1u << c.bitCount);
        const uint32_t given = c.colorsUsed ? c.colorsUsed : 1u << c.bitCount;
        for (uint32_t i = 0; i < image.GetNumColors(); ++i) {
            const CxPaletteEntry& e = image.GetPalette()[i];
            // Entries beyond those given must be black, not whatever bytes follow the table in the
            // block, which are pixels.
            RGBQUAD q = i < given ? PaletteEntry(i) : RGBQUAD{0, 0, 0, 0};
            ASSERT_EQ((std::vector<int>{e.red, e.green, e.blue}), (std::vector<int>{q.rgbRed, q.rgbGreen, q.rgbBlue})) << i;
        }
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (c.bitCount <= 8) {
                ASSERT_EQ(KitIndex(image, x, y), IndexAt(x, y, c.bitCount)) << x << "," << y;
                // Palette images are compared by index; reading them as 24-bit colours would be
                // wrong.
                continue;
            }
            Rgb want = ColourAt(x, y), got = KitColour(image, x, y);
            ASSERT_NEAR(got.r, want.r, c.tolerance) << x << "," << y;
            ASSERT_NEAR(got.g, want.g, c.tolerance) << x << "," << y;
            ASSERT_NEAR(got.b, want.b, c.tolerance) << x << "," << y;
        }
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Depths, FromHandle, ::testing::ValuesIn(kDibCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FromHandleErrors, RefusesWhatIsNoUsableDib)
{
    // 8 bytes cannot hold a BITMAPINFOHEADER, which takes 40.
    GlobalBlock tiny(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8));
    // MakeDib writes plain 8-bit rows here too; only the compression field differs from the
    // accepted 8-bit case, so the refusal must come from that field.
    DibCase rle{"rle", 8, BI_RLE8, false, 0, 8, 0};
    GlobalBlock compressed(MakeDib(rle));
    // A header that promises more rows than the block holds.
    DibCase plain{"8bit", 8, BI_RGB, false, 0, 8, 0};
    GlobalBlock shortBlock(MakeDib(plain));
    {
        BITMAPINFOHEADER* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(shortBlock.Get()));
        // 5000 rows of 16 bytes would need 80000 bytes, but the block was made for 5 rows, 80
        // bytes.
        h->biHeight = 5000;
        GlobalUnlock(shortBlock.Get());
    }
    const struct {
        const char* name;
        HGLOBAL handle;
    } cases[] = {{"null", nullptr}, {"shorter than a header", tiny.Get()}, {"compressed", compressed.Get()},
                 {"rows missing", shortBlock.Get()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CxImage image(CxFormatBmp);
        EXPECT_FALSE(image.CreateFromHANDLE(c.handle));
        // A refusal must also leave no half-built image behind.
        EXPECT_FALSE(image.IsValid());
    }
}

// Owns a bitmap handle.
class BitmapHandle {
public:
    // Takes over the handle, which may be null after a failed creation, and deletes it at the end;
    // Get only lends it. The bitmap must not be selected into a DC by then, or DeleteObject fails.
    explicit BitmapHandle(HBITMAP h) : m_handle(h) {}
    BitmapHandle(const BitmapHandle&) = delete;
    BitmapHandle& operator=(const BitmapHandle&) = delete;
    ~BitmapHandle()
    {
        if (m_handle)
            DeleteObject(m_handle);
    }
    HBITMAP Get() const { return m_handle; }

private:
    HBITMAP m_handle;
};

// Makes a bitmap whose pixels the program can write directly. It stores three bytes for each
// pixel, so it fits 24 and 32 bits but not 16. The result is null when the section cannot be made;
// otherwise the caller must delete it.
HBITMAP MakeSection(int width, int height, WORD bitCount)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // The negative height puts the top row first, so row y starts at rowBytes * y without being
    // turned round.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitCount;
    info.bmiHeader.biCompression = BI_RGB;
    // Points into the section's own memory, which goes away with the bitmap and must not be freed
    // separately.
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    const size_t rowBytes = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = static_cast<uint8_t*>(bits) + rowBytes * y + x * (bitCount / 8);
            Rgb rgb = ColourAt(x, y);
            p[0] = rgb.b;
            p[1] = rgb.g;
            p[2] = rgb.r;
        }
    GdiFlush();
    return bitmap;
}

TEST(FromHBITMAP, DeepBitmapsBecome24BitWithTheirColours)
{
    for (WORD bitCount : {WORD(24), WORD(32)}) {
        SCOPED_TRACE(bitCount);
        BitmapHandle bitmap(MakeSection(kWidth, kHeight, bitCount));
        ASSERT_TRUE(bitmap.Get());
        CxImage image(CxFormatBmp);
        ASSERT_TRUE(image.CreateFromHBITMAP(bitmap.Get())) << image.GetLastError();
        ASSERT_EQ(image.GetBpp(), 24u);
        ASSERT_EQ(image.GetWidth(), static_cast<uint32_t>(kWidth));
        ASSERT_EQ(image.GetHeight(), static_cast<uint32_t>(kHeight));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Rgb want = ColourAt(x, y), got = KitColour(image, x, y);
                // The channels are compared as int because uint8_t values would be printed as
                // characters on failure; the vector shows all three at once.
                ASSERT_EQ((std::vector<int>{got.r, got.g, got.b}), (std::vector<int>{want.r, want.g, want.b})) << x << "," << y;
            }
    }
}

TEST(FromHBITMAP, SixteenBitBitmapBecomes24BitWithItsColours)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(bitmap.Get());
    const size_t rowBytes = ((static_cast<size_t>(kWidth) * 16 + 31) / 32) * 4;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Rgb rgb = ColourAt(x, y);
            // Without masks, 16-bit pixels hold 5 bits for each channel and leave the top bit
            // unused. MakeSection would write past the two bytes of such a pixel, so this test
            // fills its own section.
            uint16_t v = static_cast<uint16_t>((rgb.r >> 3) << 10 | (rgb.g >> 3) << 5 | rgb.b >> 3);
            std::memcpy(static_cast<uint8_t*>(bits) + rowBytes * y + 2 * x, &v, 2);
        }
    GdiFlush();

    CxImage image(CxFormatBmp);
    ASSERT_TRUE(image.CreateFromHBITMAP(bitmap.Get()));
    ASSERT_EQ(image.GetBpp(), 24u);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Rgb want = ColourAt(x, y), got = KitColour(image, x, y);
            // Five bits per channel: within 8 of the colour painted.
            ASSERT_NEAR(got.r, want.r, 8) << x << "," << y;
            ASSERT_NEAR(got.g, want.g, 8) << x << "," << y;
            ASSERT_NEAR(got.b, want.b, 8) << x << "," << y;
        }
}

TEST(FromHBITMAP, ScreenCompatibleBitmapKeepsPaintedColours)
{
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(screen);
    BitmapHandle bitmap(CreateCompatibleBitmap(screen, 40, 20));
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap.Get());
    // The last colour has three different channels between the extremes, so a swapped or rounded
    // channel is noticed.
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(12, 34, 56)};
    for (int i = 0; i < 4; ++i) {
        HBRUSH brush = CreateSolidBrush(colours[i]);
        RECT r{i * 10, 0, i * 10 + 10, 20};
        FillRect(memory, &r, brush);
        DeleteObject(brush);
    }
    // A bitmap that is still selected into a DC can neither be read with GetDIBits nor deleted, so
    // it is taken out before the image is made from it.
    SelectObject(memory, old);
    DeleteDC(memory);
    // Asked while the screen's DC is still held; it may not be used after ReleaseDC.
    const int screenBits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // With fewer than 24 bits per pixel the display format rounds the painted colours, and the
    // exact comparison below would fail for that reason alone.
    if (screenBits < 24)
        GTEST_SKIP() << "the display has " << screenBits << " bits per pixel; colours are not kept exactly";

    CxImage image(CxFormatBmp);
    ASSERT_TRUE(image.CreateFromHBITMAP(bitmap.Get()));
    ASSERT_EQ(image.GetBpp(), 24u);
    for (int i = 0; i < 4; ++i) {
        // Samples the middle of each 10-pixel stripe, at x = 5, 15, 25 and 35, halfway down.
        Rgb got = KitColour(image, i * 10 + 5, 10);
        EXPECT_EQ((std::vector<int>{got.r, got.g, got.b}),
                  (std::vector<int>{GetRValue(colours[i]), GetGValue(colours[i]), GetBValue(colours[i])}))
            << "stripe " << i;
    }
}

TEST(FromHBITMAP, MonochromeBitmapStaysOneBitWithBlackAndWhite)
{
    // The two rows differ, and each differs from its mirror image, so swapped rows or a reversed
    // bit order do not pass.
    const uint8_t rows[2][2] = {{0xF0, 0x0F}, {0xAA, 0x55}}; // word-aligned rows of 16 pixels
    BitmapHandle bitmap(CreateBitmap(16, 2, 1, 1, rows));
    ASSERT_TRUE(bitmap.Get());
    CxImage image(CxFormatBmp);
    ASSERT_TRUE(image.CreateFromHBITMAP(bitmap.Get()));
    ASSERT_EQ(image.GetBpp(), 1u);
    ASSERT_EQ(image.GetNumColors(), 2u);
    // A sum of 0 is possible only if the three channels are 0, and 3 * 255 only if each is 255, so
    // one comparison covers the whole entry.
    EXPECT_EQ(image.GetPalette()[0].red + image.GetPalette()[0].green + image.GetPalette()[0].blue, 0);
    EXPECT_EQ(image.GetPalette()[1].red + image.GetPalette()[1].green + image.GetPalette()[1].blue, 3 * 255);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(KitIndex(image, x, y), static_cast<uint32_t>((rows[y][x / 8] >> (7 - x % 8)) & 1)) << x << "," << y;
}

TEST(FromHBITMAP, NullHandleLeavesTheImageEmpty)
{
    CxImage image(CxFormatBmp);
    EXPECT_FALSE(image.CreateFromHBITMAP(nullptr));
    EXPECT_FALSE(image.IsValid());
}

std::string TempPath(const char* leaf)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // GetTempPathA ends its result with a backslash, so the leaf can follow directly.
    return std::string(folder) + leaf;
}

// Gives no bytes when the file cannot be opened, also when it is still open for writing somewhere,
// so the test that saves also shows that Save has closed its file.
std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    CloseHandle(file);
    return bytes;
}

TEST(Save, WritesEachFormatUnderItsNameAndReplacesAnOldFile)
{
    // The GIF is saved from an 8-bit image with a palette, the JPEG and the PNG from a 24-bit one,
    // so two sources are prepared.
    BitmapHandle bitmap(MakeSection(kWidth, kHeight, 32));
    CxImage colour(CxFormatBmp);
    ASSERT_TRUE(colour.CreateFromHBITMAP(bitmap.Get()));
    DibCase c{"8bit", 8, BI_RGB, false, 0, 8, 0};
    GlobalBlock dib(MakeDib(c));
    CxImage indexed(CxFormatBmp);
    ASSERT_TRUE(indexed.CreateFromHANDLE(dib.Get()));

    const struct {
        CxImage* image;
        uint32_t format;
        std::vector<uint8_t> start;
    } cases[] = {{&indexed, CxFormatGif, {'G', 'I', 'F', '8', '9', 'a'}},
                 {&colour, CxFormatJpg, {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}},
                 {&colour, CxFormatPng, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.format);
        // The extension names none of the formats, so the format must come from the argument of
        // Save.
        const std::string path = TempPath("kelvora-kit-save.out");
        HANDLE old = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        // Far longer than a 13 by 5 image needs; if Save wrote over the start without truncating,
        // the old bytes would remain at the end and the comparison would fail.
        std::vector<uint8_t> junk(100000, 0x77);
        DWORD written = 0;
        WriteFile(old, junk.data(), static_cast<DWORD>(junk.size()), &written, nullptr);
        CloseHandle(old);

        ASSERT_TRUE(k.image->Save(path.c_str(), k.format)) << k.image->GetLastError();
        CxMemFile memory;
        // Encoding the same image again in memory gives the expected bytes, so file and memory
        // must agree in full and not just in the signature.
        ASSERT_TRUE(k.image->Encode(memory, k.format));
        std::vector<uint8_t> onDisk = ReadWholeFile(path);
        EXPECT_EQ(onDisk, memory.GetBuffer()) << "the old, longer file is truncated";
        ASSERT_GE(onDisk.size(), k.start.size());
        EXPECT_EQ(std::vector<uint8_t>(onDisk.begin(), onDisk.begin() + k.start.size()), k.start);
        DeleteFileA(path.c_str());
    }
    // A folder that does not exist must make Save return false.
    EXPECT_FALSE(colour.Save(TempPath("no-such-folder\\x.png").c_str(), CxFormatPng));
}

} // namespace
