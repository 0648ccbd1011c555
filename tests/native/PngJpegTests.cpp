// PNG and JPEG through our kit, read back by libpng and libjpeg.
#include "KitImages.h"
#include "NativeDecoders.h"
#include "TestImages.h"
#include "imaging/CxImage.h"
#include "imaging/CxMemFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// The channels wrap at 256 and each follows its own formula, so swapped channels or flipped rows
// show up as mismatches. At x = 36, y = 4 red is 256, stored as 0.
void Pattern(uint32_t x, uint32_t y, uint8_t* rgb)
{
    rgb[0] = static_cast<uint8_t>(x * 7 + y);
    rgb[1] = static_cast<uint8_t>(y * 5);
    rgb[2] = static_cast<uint8_t>(x ^ y);
}

// The row must hold at least 3 * x + 3 bytes.
std::vector<uint8_t> Bytes3(const std::vector<uint8_t>& row, uint32_t x)
{
    return std::vector<uint8_t>(row.begin() + 3 * x, row.begin() + 3 * x + 3);
}

// At the 64 by 48 size used below nothing wraps: the maxima are 126, 141 and 128 + 110 / 4 = 155.
// Without sharp edges the JPEG loss stays small enough for a tight bound.
void Smooth(uint32_t x, uint32_t y, uint8_t* rgb)
{
    rgb[0] = static_cast<uint8_t>(x * 2);
    rgb[1] = static_cast<uint8_t>(y * 3);
    rgb[2] = static_cast<uint8_t>(128 + (x + y) / 4);
}

TEST(Png, TruecolourImageIsColourType2WithExactPixelsAndOnlyTheCoreChunks)
{
    // 37 pixels make 111 bytes, not a multiple of 4, so DIB row padding that leaked into the PNG
    // would shift the pixels.
    auto image = ToKitImage24(37, 19, Pattern);
    CxMemFile file;
    ASSERT_TRUE(image->Encode(file, CxFormatPng)) << image->GetLastError();
    DecodedPng png = DecodePng(file.GetBuffer());
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.width, 37u);
    EXPECT_EQ(png.height, 19u);
    EXPECT_EQ(png.colorType, 2);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.interlace, 0);
    EXPECT_EQ(png.chunks.front(), "IHDR");
    EXPECT_EQ(png.chunks.back(), "IEND");
    // The first and last chunks are checked above; anything but IDAT between them, such as a gamma
    // or text chunk, fails.
    for (size_t i = 1; i + 1 < png.chunks.size(); ++i)
        EXPECT_EQ(png.chunks[i], "IDAT");
    for (uint32_t y = 0; y < 19; ++y)
        for (uint32_t x = 0; x < 37; ++x) {
            uint8_t rgb[3];
            Pattern(x, y, rgb);
            ASSERT_EQ(Bytes3(png.rows[y], x), std::vector<uint8_t>(rgb, rgb + 3)) << x << "," << y;
        }
}

TEST(Png, PaletteImagesKeepTheirDepthAndPalette)
{
    for (uint32_t bpp : {1u, 4u, 8u}) {
        SCOPED_TRACE(bpp);
        // Values stay below 1 << bpp, so ToKitImage's mask drops nothing and the indices can be
        // compared exactly. A width of 29 leaves the last byte partly used at 1 and 4 bits.
        IndexedImage source = NoiseImage(29, 13, 8, 1u << bpp);
        auto image = ToKitImage(source, bpp);
        CxMemFile file;
        ASSERT_TRUE(image->Encode(file, CxFormatPng)) << image->GetLastError();
        DecodedPng png = DecodePng(file.GetBuffer());
        ASSERT_TRUE(png.ok) << png.error;
        EXPECT_EQ(png.colorType, 3);
        EXPECT_EQ(png.bitDepth, static_cast<int>(bpp));
        EXPECT_EQ(png.chunks, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
        // The full palette for the depth is expected, whether or not the noise uses every entry.
        EXPECT_EQ(png.paletteRgb, std::vector<uint8_t>(source.paletteRgb.begin(), source.paletteRgb.begin() + 3 * (1u << bpp)));
        const unsigned perByte = 8 / bpp;
        for (uint32_t y = 0; y < source.height; ++y)
            for (uint32_t x = 0; x < source.width; ++x) {
                // The leftmost pixel sits in the highest bits. At 1 bit, x = 10 is in byte 1 with
                // shift 7 - 2 = 5; at 4 bits, x = 3 is in byte 1 with shift 0.
                unsigned shift = (perByte - 1 - x % perByte) * bpp;
                ASSERT_EQ((png.rows[y][x / perByte] >> shift) & ((1u << bpp) - 1), source.At(x, y)) << x << "," << y;
            }
    }
}

TEST(Jpeg, ColourImageIsBaselineJfifAt72DpiQuality75WithinError)
{
    auto image = ToKitImage24(64, 48, Smooth);
    CxMemFile file;
    ASSERT_TRUE(image->Encode(file, CxFormatJpg)) << image->GetLastError();
    DecodedJpeg jpeg = DecodeJpeg(file.GetBuffer());
    ASSERT_TRUE(jpeg.ok) << jpeg.error;
    EXPECT_EQ(jpeg.width, 64u);
    EXPECT_EQ(jpeg.height, 48u);
    EXPECT_EQ(jpeg.components, 3);
    EXPECT_TRUE(jpeg.jfif);
    // Unit 1 means dots per inch.
    EXPECT_EQ(jpeg.densityUnit, 1);
    EXPECT_EQ(jpeg.xDensity, 72);
    EXPECT_EQ(jpeg.yDensity, 72);
    EXPECT_FALSE(jpeg.progressive);
    // The standard luminance table's DC entry, 16, scaled to quality 75.
    EXPECT_EQ(jpeg.firstLuminanceQuant, 8);
    // JPEG is lossy, so the mean error is bounded rather than each sample.
    double total = 0;
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            uint8_t rgb[3];
            Smooth(x, y, rgb);
            for (int c = 0; c < 3; ++c)
                total += std::abs(int(jpeg.pixels[(y * 64 + x) * 3 + c]) - int(rgb[c]));
        }
    EXPECT_LT(total / (64 * 48 * 3), 3.0) << "mean absolute error per sample";
}

TEST(Jpeg, GreyRampPaletteIsWrittenAsOneGreyComponent)
{
    // Supplies only the size and buffers; palette and pixels are both overwritten below.
    IndexedImage source = NoiseImage(40, 30, 3);
    // Entry n becomes the grey (n, n, n), so an index equals its brightness and the decoded
    // samples can be compared with the indices directly.
    for (size_t i = 0; i < 768; ++i)
        source.paletteRgb[i] = static_cast<uint8_t>(i / 3);
    // The largest value is 39 * 6 = 234, so the ramp does not wrap.
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 40; ++x)
            source.pixels[y * 40 + x] = static_cast<uint8_t>(x * 6);
    auto image = ToKitImage(source);
    ASSERT_TRUE(image->IsGrayRamp());
    CxMemFile file;
    ASSERT_TRUE(image->Encode(file, CxFormatJpg)) << image->GetLastError();
    DecodedJpeg jpeg = DecodeJpeg(file.GetBuffer());
    ASSERT_TRUE(jpeg.ok) << jpeg.error;
    EXPECT_EQ(jpeg.components, 1);
    double total = 0;
    for (size_t i = 0; i < source.pixels.size(); ++i)
        total += std::abs(int(jpeg.pixels[i]) - int(source.pixels[i]));
    EXPECT_LT(total / source.pixels.size(), 3.0);
}

TEST(Jpeg, OtherPaletteImagesAreRefusedAndSaveLeavesNoFile)
{
    // NoiseImage carries the coloured TestPalette, which is not a grey ramp. The refusal must come
    // before the first byte is written, hence the empty buffer.
    auto image = ToKitImage(NoiseImage(8, 8, 1));
    CxMemFile memory;
    EXPECT_FALSE(image->Encode(memory, CxFormatJpg));
    EXPECT_TRUE(memory.GetBuffer().empty());

    // Save creates the file before the coder refuses; the file begun, an older one
    // it replaced included, is not left behind.
    std::string path = ::testing::TempDir() + "refused.jpg";
    // The temporary stream closes at the end of this statement, so the file is complete and closed
    // before Save opens it.
    std::ofstream(path, std::ios::binary) << "an older file";
    EXPECT_FALSE(image->Save(path.c_str(), CxFormatJpg));
    EXPECT_FALSE(std::ifstream(path).good());
    std::remove(path.c_str());
}

TEST(Save, WritesWhatEncodeProducesAndFailsWhereNoFileCanBeMade)
{
    auto image = ToKitImage(ScreenImage(200, 100, 2));
    for (uint32_t format : {CxFormatGif, CxFormatPng}) {
        SCOPED_TRACE(format);
        CxMemFile memory;
        ASSERT_TRUE(image->Encode(memory, format));
        std::string path = ::testing::TempDir() + "saved.img";
        ASSERT_TRUE(image->Save(path.c_str(), format));
        std::ifstream in(path, std::ios::binary);
        // Stream buffer iterators copy raw bytes without skipping whitespace. The extra
        // parentheses keep this from being parsed as a function declaration.
        std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(onDisk, memory.GetBuffer());
        std::remove(path.c_str());
        EXPECT_FALSE(image->Save("/nonexistent-folder/x.img", format));
    }
}

TEST(Encode, AWriteFailureIsNeverReportedAsSuccess)
{
    // Both images must encode to more than 800 bytes in every case below, or the sink with that
    // limit would accept the whole output and the expected failure would not happen.
    auto palette = ToKitImage(ScreenImage(300, 200, 4));
    auto colour = ToKitImage24(300, 200, Pattern);
    const struct {
        const char* name;
        CxImage* image;
        uint32_t format;
        uint32_t codecOption;
    } cases[] = {{"gif runs", palette.get(), CxFormatGif, 0}, {"gif lzw", palette.get(), CxFormatGif, 2},
                 {"png", colour.get(), CxFormatPng, 0},       {"jpeg", colour.get(), CxFormatJpg, 0}};
    // Both GIF cases share one image, so the codec option is set anew for each case.
    for (const auto& c : cases) {
        c.image->SetCodecOption(c.codecOption);
        CxMemFile whole;
        // Shows that the encoding works with a willing sink, so the failures below come from the
        // sink. Its size also gives the last limit, one byte short of complete.
        ASSERT_TRUE(c.image->Encode(whole, c.format)) << c.name;
        for (size_t limit : {size_t(0), size_t(5), size_t(800), whole.GetBuffer().size() - 1}) {
            SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(limit));
            FailingFile failing(limit);
            EXPECT_FALSE(c.image->Encode(failing, c.format));
            EXPECT_STRNE(c.image->GetLastError(), "");
        }
    }
}

TEST(Encode, EmptyImageIsRefusedAndSaveTouchesNoFile)
{
    // Create is never called, so there are no pixels to encode.
    CxImage image(CxFormatBmp);
    for (uint32_t format : {CxFormatGif, CxFormatJpg, CxFormatPng}) {
        SCOPED_TRACE(format);
        CxMemFile file;
        EXPECT_FALSE(image.Encode(file, format));
        EXPECT_TRUE(file.GetBuffer().empty());
        std::string path = ::testing::TempDir() + "never-written.img";
        // Clears a leftover from an earlier run; otherwise the check after Save could find a file
        // that this call did not make.
        std::remove(path.c_str());
        EXPECT_FALSE(image.Save(path.c_str(), format));
        EXPECT_FALSE(std::ifstream(path).good());
    }
}

} // namespace
