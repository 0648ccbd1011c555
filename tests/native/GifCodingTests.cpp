// Exact round trips of our GIF codings through giflib, and how their code streams
// begin and end, which giflib does not read.
#include "KitImages.h"
#include "GifBlocks.h"
#include "GifCodeStream.h"
#include "NativeDecoders.h"
#include "TestImages.h"
#include "imaging/CxImageGIF.h"
#include "imaging/CxMemFile.h"
#include "imaging/GifImageDataWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Holds a function rather than an image, so the pixels are made inside the test that uses them.
struct ImageCase {
    const char* name;
    std::function<IndexedImage()> make;
};

// With 8-bit pixels the table's free entries run from 258 to 4095. A single run whose strings grow
// by one pixel per code sets the last of them with its 3839th code, after 3839 * 3840 / 2 =
// 7370880 pixels; the 8000000 pixels of run_fills_table go beyond that.
const ImageCase kImages[] = {
    {"one_pixel", [] { return SolidImage(1, 1, 7); }},
    {"odd_width_noise", [] { return NoiseImage(3, 5, 11); }},
    {"few_values", [] { return NoiseImage(13, 7, 5, 3); }},
    {"two_values_short_runs", [] { return NoiseImage(999, 101, 9, 2); }},
    {"run_past_table", [] { return SolidImage(4099, 3, 200); }},
    {"run_fills_table", [] { return SolidImage(4000, 2000, 0); }},
    {"runs_of_random_length", [] {
         // Runs of 1 to 3000 pixels of a few values, so remembered run codes are reused.
         IndexedImage image = NoiseImage(1531, 977, 12, 5);
         uint32_t state = 99;
         for (size_t i = 0; i < image.pixels.size();) {
             // The unsigned arithmetic wraps at 32 bits, so each run of the tests gets the same
             // sequence.
             state = state * 1664525u + 1013904223u;
             size_t length = 1 + (state >> 8) % 3000;
             uint8_t value = static_cast<uint8_t>((state >> 4) % 5);
             // The inner loop is what advances the index. A length of at least 1 guarantees
             // progress, and the min cuts the last run at the image's end.
             for (size_t end = std::min(image.pixels.size(), i + length); i < end; ++i)
                 image.pixels[i] = value;
         }
         return image;
     }},
    {"noise", [] { return NoiseImage(257, 263, 1); }},
    {"noise_dozens_of_clears", [] { return NoiseImage(1000, 400, 6); }},
    {"distinct_strings", [] { return StringsImage(1021, 67); }},
    {"screen_1920x1080", [] { return ScreenImage(1920, 1080, 3); }},
};

struct Coding {
    const char* name;
    GifCoding value;
};
const Coding kCodings[] = {{"runs", GifCodingRunLength}, {"plain", GifCodingPlain}, {"lzw", GifCodingLzw}};

// Test names and failure messages show the case names, not the bytes of the structs.
void PrintTo(const ImageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Has to stay in the namespace of the struct, where googletest finds it by argument-dependent
// lookup.
void PrintTo(const Coding& c, std::ostream* os)
{
    *os << c.name;
}

class GifRoundTrip : public ::testing::TestWithParam<std::tuple<ImageCase, Coding>> {};

// Encodes each image with each coding and compares giflib's result with the source: screen size,
// global palette and pixels. The codec option has to be set before Encode for the coding to be the
// one under test.
TEST_P(GifRoundTrip, GiflibReadsEveryIndexBack)
{
    const IndexedImage source = std::get<0>(GetParam()).make();
    const GifCoding coding = std::get<1>(GetParam()).value;
    auto image = ToKitImage(source);
    image->SetCodecOption(coding);
    CxMemFile file;
    ASSERT_TRUE(image->Encode(file, CxFormatGif)) << image->GetLastError();

    DecodedGif gif = DecodeGif(file.GetBuffer());
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.screenWidth, source.width);
    EXPECT_EQ(gif.screenHeight, source.height);
    EXPECT_EQ(gif.globalRgb, source.paletteRgb);
    ASSERT_EQ(gif.frames.size(), 1u);
    ASSERT_EQ(gif.frames[0].pixels.size(), source.pixels.size());
    // Looks for the first wrong index, so that a failure prints one position instead of two whole
    // pixel arrays. The size check above keeps both lookups in range; the start value, one past
    // the last pixel, means no difference.
    size_t firstDifference = source.pixels.size();
    for (size_t i = 0; i < source.pixels.size(); ++i) {
        if (gif.frames[0].pixels[i] != source.pixels[i]) {
            firstDifference = i;
            break;
        }
    }
    EXPECT_EQ(firstDifference, source.pixels.size()) << "first wrong pixel";
}

// Takes the file apart with WalkGif and passes the joined image data to ReadCodeStream, which
// checks the ending that the giflib round trip cannot show.
TEST_P(GifRoundTrip, CodeStreamStartsWithClearAndEndsRightAfterTheLastPixel)
{
    const IndexedImage source = std::get<0>(GetParam()).make();
    auto image = ToKitImage(source);
    image->SetCodecOption(std::get<1>(GetParam()).value);
    CxMemFile file;
    ASSERT_TRUE(image->Encode(file, CxFormatGif)) << image->GetLastError();

    // Header, control extension, image, trailer: the image's terminator is followed
    // by the trailer and nothing else.
    std::string error;
    std::vector<GifBlock> blocks = WalkGif(file.GetBuffer(), error);
    // These have to be ASSERTs: the lines below index the list, which is shorter when the walk
    // stopped early.
    ASSERT_EQ(error, "");
    ASSERT_EQ(blocks.size(), 4u);
    ASSERT_EQ(blocks[2].kind, 'I');
    EXPECT_EQ(blocks[3].kind, 'T');

    // WalkGif puts the minimum code size after the nine descriptor bytes, so it is the last byte
    // of the image block's head.
    GifCodeStream stream = ReadCodeStream(blocks[2].data, blocks[2].head.back(), source.pixels.size());
    EXPECT_EQ(stream.error, "");
    EXPECT_TRUE(stream.startsWithClear);
    EXPECT_EQ(stream.pixels, source.pixels.size());
    EXPECT_TRUE(stream.endAfterLastPixel);
    EXPECT_EQ(stream.padding, 0u) << "in the last " << stream.paddingBits << " bits";
    EXPECT_EQ(stream.bytesAfterEnd, 0u);
}

// Crosses every image with every coding. The generator joins both names, as in one_pixel_lzw, so
// the names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Images, GifRoundTrip, ::testing::Combine(::testing::ValuesIn(kImages), ::testing::ValuesIn(kCodings)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Adds up the image data alone: the length bytes, the terminators and the other blocks are left
// out. The walk's error is not passed on, so a broken file gives the sum of the images completed
// before the break.
size_t DataBytes(const std::vector<uint8_t>& gif)
{
    std::string error;
    size_t total = 0;
    for (const GifBlock& block : WalkGif(gif, error))
        if (block.kind == 'I')
            for (size_t s : block.subBlockSizes)
                total += s;
    return total;
}

TEST(GifCodings, RunsOfOneValueCostFarLessThanPlainCodes)
{
    auto image = ToKitImage(SolidImage(640, 480, 9));
    CxMemFile runs, plain;
    image->SetCodecOption(GifCodingRunLength);
    ASSERT_TRUE(image->Encode(runs, CxFormatGif));
    image->SetCodecOption(GifCodingPlain);
    ASSERT_TRUE(image->Encode(plain, CxFormatGif));
    // Plain codes take at least 9 bits per pixel; runs of n pixels take about sqrt(2n) codes.
    EXPECT_GE(DataBytes(plain.GetBuffer()), 640u * 480u * 9 / 8);
    // For 307200 pixels that is about 784 codes of at most 12 bits, under 1200 bytes, against a
    // limit of 3072; the plain limit above is 345600.
    EXPECT_LT(DataBytes(runs.GetBuffer()), 640u * 480u / 100);
}

TEST(GifCodings, LzwOnScreenContentIsSmallerThanRuns)
{
    auto image = ToKitImage(ScreenImage(1920, 1080, 3));
    CxMemFile runs, lzw;
    image->SetCodecOption(GifCodingRunLength);
    ASSERT_TRUE(image->Encode(runs, CxFormatGif));
    image->SetCodecOption(GifCodingLzw);
    ASSERT_TRUE(image->Encode(lzw, CxFormatGif));
    // Compares whole files, not just the image data.
    EXPECT_LT(lzw.GetBuffer().size(), runs.GetBuffer().size());
}

// The depth of the source must not show in the file: the pixels come back as the same indices and
// the colour table still has 256 entries.
TEST(GifCodings, OneAndFourBitImagesAreWrittenAsEightBitIndices)
{
    for (uint32_t bpp : {1u, 4u}) {
        SCOPED_TRACE(bpp);
        IndexedImage source = NoiseImage(37, 11, 4, 1u << bpp);
        auto image = ToKitImage(source, bpp);
        CxMemFile file;
        ASSERT_TRUE(image->Encode(file, CxFormatGif)) << image->GetLastError();
        DecodedGif gif = DecodeGif(file.GetBuffer());
        ASSERT_TRUE(gif.ok) << gif.error;
        ASSERT_EQ(gif.frames.size(), 1u);
        EXPECT_EQ(gif.frames[0].pixels, source.pixels);
        EXPECT_EQ(gif.globalRgb.size(), 768u);
        // Only the colours the source depth can address are compared, the first 6 bytes for 1 bit
        // and 48 for 4 bits; the rest of the table is left open.
        EXPECT_TRUE(std::equal(gif.globalRgb.begin(), gif.globalRgb.begin() + 3 * (1u << bpp), source.paletteRgb.begin()));
    }
}

} // namespace
