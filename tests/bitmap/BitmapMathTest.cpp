/*
 * Checks bitmap arithmetic against tables of worked cases, without a screen or any GDI object. The
 * tests cover clamping, the choice of colour depth for files and for the clipboard, the formats a
 * conversion accepts, and the sizes and offsets that lay out a DIB and a BMP file. Each test
 * stands alone, and InfoHeader supplies the info headers for the layout tests.
 */
#include "app/BitmapMath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct ClampCase {
    RECT in;
    RECT out;
};

// The second case, for instance, loses 76 columns and 32 rows and keeps 24 x 68 pixels.
TEST(BitmapMath, ClampsToTheDisplayOnly)
{
    const ClampCase cases[] = {
        {{-10, -20, 50, 40}, {0, 0, 50, 40}},
        {{1000, 700, 1100, 800}, {1000, 700, 1024, 768}},
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}},
        // Wholly off the display: left and top are not limited to the display size,
        // nor right and bottom to 0, so the result is empty.
        {{1100, 800, 1200, 900}, {1100, 800, 1024, 768}},
        {{-50, -50, -10, -10}, {0, 0, -10, -10}},
    };
    for (const auto& c : cases) {
        const RECT r = ClampToDisplay(c.in, 1024, 768);
        EXPECT_EQ(c.out.left, r.left);
        EXPECT_EQ(c.out.top, r.top);
        EXPECT_EQ(c.out.right, r.right);
        EXPECT_EQ(c.out.bottom, r.bottom);
    }
}

// A depth between two steps goes up, so 2 gives 4 and 9 gives 24. 16 also gives 24, and the values
// above 24 give 32.
TEST(BitmapMath, FileDepthRoundsUpToTheNextDibDepth)
{
    const std::pair<int, WORD> cases[] = {
        {0, 1}, {1, 1}, {2, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 24},
        {15, 24}, {16, 24}, {24, 24}, {25, 32}, {32, 32}, {48, 32},
    };
    for (const auto& [display, depth] : cases) EXPECT_EQ(depth, FileDepthForDisplay(display)) << display;
}

// Unlike the file depth, a depth of 32 gives 24 here.
TEST(BitmapMath, ClipboardDepthFollowsTheBitmap)
{
    const std::pair<int, WORD> cases[] = {
        {1, 1}, {2, 4}, {4, 4}, {8, 8}, {15, 24}, {16, 24}, {24, 24}, {32, 24},
    };
    for (const auto& [bitmap, depth] : cases) EXPECT_EQ(depth, DibDepthForBitmap(bitmap)) << bitmap;
}

struct FormatCase {
    WORD bits;
    DWORD compression;
    bool accepted;
    WORD madeBits;
};

// A bit count of 0 leaves the depth to the compression: RLE4 makes 4 and RLE8 makes 8, while an
// uncompressed 0 is refused. Otherwise RLE is accepted only at its own depth.
TEST(BitmapMath, ConversionAcceptanceTable)
{
    const FormatCase cases[] = {
        {0, BI_RLE4, true, 4}, {0, BI_RLE8, true, 8}, {0, BI_RGB, false, 0},
        {1, BI_RGB, true, 1}, {1, BI_RLE8, false, 0}, {1, BI_RLE4, false, 0},
        {4, BI_RGB, true, 4}, {4, BI_RLE4, true, 4}, {4, BI_RLE8, false, 0},
        {8, BI_RGB, true, 8}, {8, BI_RLE8, true, 8}, {8, BI_RLE4, false, 0},
        {24, BI_RGB, true, 24}, {24, BI_RLE8, false, 0}, {32, BI_RGB, true, 32},
        {16, BI_RGB, false, 0}, {2, BI_RGB, false, 0}, {3, BI_RGB, false, 0},
        {5, BI_RGB, false, 0}, {7, BI_RGB, false, 0}, {9, BI_RGB, false, 0}, {23, BI_RGB, false, 0},
        {8, BI_BITFIELDS, false, 0}, {32, BI_BITFIELDS, false, 0}, {24, BI_JPEG, false, 0},
    };
    for (const auto& c : cases) {
        // Start values that no accepted case yields, so a refusal that still writes the depth is
        // noticed.
        WORD made = 0xFFFF;
        DWORD compression = 0xFFFFFFFF;
        ASSERT_EQ(c.accepted, AcceptDibFormat(c.bits, c.compression, &made, &compression))
            << c.bits << "/" << c.compression;
        if (c.accepted) {
            EXPECT_EQ(c.madeBits, made) << c.bits << "/" << c.compression;
            EXPECT_EQ(c.compression, compression);
        } else {
            EXPECT_EQ(0xFFFF, made) << "refusal must not write the result";
        }
    }
}

// The other fields are zero, so a test that needs a width and height sets them itself.
BITMAPINFOHEADER InfoHeader(WORD bits, DWORD clrUsed)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biBitCount = bits;
    h.biClrUsed = clrUsed;
    return h;
}

// A non-zero biClrUsed wins over the depth's default: 8 bits with 17 used gives 17 entries of 4
// bytes, 68 in all. At 24 bits there is no table unless biClrUsed asks for one.
TEST(BitmapMath, ColourCountAndTableSize)
{
    struct Case {
        WORD bits;
        DWORD clrUsed;
        WORD count;
        WORD tableBytes;
    };
    const Case cases[] = {
        {1, 0, 2, 8}, {4, 0, 16, 64}, {8, 0, 256, 1024}, {8, 17, 17, 68},
        {24, 0, 0, 0}, {24, 256, 256, 1024}, {32, 0, 0, 0}, {16, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const BITMAPINFOHEADER h = InfoHeader(c.bits, c.clrUsed);
        EXPECT_EQ(c.count, DibColorCount(&h)) << c.bits << "/" << c.clrUsed;
        EXPECT_EQ(c.tableBytes, DibColorTableSize(&h)) << c.bits << "/" << c.clrUsed;
    }
    // A core header's table has 3-byte entries, so 16 colours take 48 bytes.
    BITMAPCOREHEADER core{};
    core.bcSize = sizeof core;
    core.bcBitCount = 4;
    EXPECT_EQ(16, DibColorCount(&core));
    EXPECT_EQ(48, DibColorTableSize(&core));
}

// At 8 bits the pixels start after 40 + 256 * 4 = 1064 bytes; at 24 bits there is no table and
// they start at 40.
TEST(BitmapMath, BitsPointerSkipsHeaderAndTable)
{
    std::vector<BYTE> dib(40 + 1024 + 16);
    BITMAPINFOHEADER h = InfoHeader(8, 0);
    std::memcpy(dib.data(), &h, sizeof h);
    EXPECT_EQ(dib.data() + 1064, DibBitsPointer(dib.data()));
    h = InfoHeader(24, 0);
    std::memcpy(dib.data(), &h, sizeof h);
    EXPECT_EQ(dib.data() + 40, DibBitsPointer(dib.data()));
}

// Rows are padded to 4 bytes: 33 pixels at 1 bit need 5 bytes and take 8. For 10 x 10 at 8 bits
// the row is 12, the image 120, the offset 14 + 40 + 1024 = 1078 and the file 1198.
TEST(BitmapMath, RowImageAndFileSizes)
{
    struct Case {
        LONG width, height;
        WORD bits;
        DWORD row, image, offBits, fileSize;
    };
    const Case cases[] = {
        {100, 50, 24, 300, 15000, 54, 15054},
        {10, 10, 8, 12, 120, 1078, 1198},
        {1, 1, 1, 4, 4, 62, 66},
        {3, 2, 32, 12, 24, 54, 78},
        {33, 1, 1, 8, 8, 62, 70},
        {1, 3, 4, 4, 12, 118, 130},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.row, DibRowBytes(c.width, c.bits));
        const DWORD image = DibImageBytes(c.width, c.bits, c.height);
        EXPECT_EQ(c.image, image);
        BITMAPINFOHEADER h = InfoHeader(c.bits, 0);
        h.biWidth = c.width;
        h.biHeight = c.height;
        const BITMAPFILEHEADER f = BmpFileHeaderFor(h, image);
        EXPECT_EQ(0x4D42, f.bfType);
        EXPECT_EQ(c.offBits, f.bfOffBits) << c.width << "x" << c.height << "@" << c.bits;
        EXPECT_EQ(c.fileSize, f.bfSize) << c.width << "x" << c.height << "@" << c.bits;
        EXPECT_EQ(0, f.bfReserved1);
        EXPECT_EQ(0, f.bfReserved2);
    }
}

TEST(BitmapMath, SystemPaletteSizeFitsTheEntryCount)
{
    const std::pair<int, int> cases[] = {
        {1, 2}, {4, 16}, {8, 256}, {15, 0}, {16, 0}, {24, 0}, {32, 0}, {0, 0},
    };
    for (const auto& [depth, size] : cases) {
        EXPECT_EQ(size, SystemPaletteSize(depth)) << depth;
        // A logical palette stores its entry count in 16 bits, hence the upper bound.
        EXPECT_LE(SystemPaletteSize(depth), 0xFFFF);
    }
}

} // namespace
