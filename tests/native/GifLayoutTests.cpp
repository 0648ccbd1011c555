// The byte layout of our single and animated GIF files.
#include "KitImages.h"
#include "GifBlocks.h"
#include "NativeDecoders.h"
#include "TestImages.h"
#include "imaging/CxImageGIF.h"
#include "imaging/CxMemFile.h"
#include "imaging/GifImageDataWriter.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The range must lie inside the bytes, as nothing is checked here; callers compare the size first
// or rely on a known layout.
Bytes Slice(const Bytes& b, size_t from, size_t count)
{
    return Bytes(b.begin() + from, b.begin() + from + count);
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Leaves out the terminating zero, which is not part of the file's text.
Bytes Text(const char* s)
{
    return Bytes(s, s + std::strlen(s));
}

// Sizes are stored low byte first: 300 becomes 0x2C, 0x01. The top bit of 0xE7 announces a global
// colour table and its low three bits, 7, make it 768 bytes long.
Bytes Screen(uint16_t w, uint16_t h)
{
    return {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0xE7, 0, 0};
}

// The 4 is the length of the one sub-block and the last 0 ends the list, so WalkGif reports label
// 0xF9 and a head of the four bytes between them.
Bytes ControlExtension(uint16_t delay)
{
    return {0x21, 0xF9, 4, 0, uint8_t(delay), uint8_t(delay >> 8), 0xFF, 0};
}

// Starts with the introducer byte, which WalkGif does not keep in the block's head. The last byte
// is 0, so no local colour table follows.
Bytes Descriptor(uint16_t w, uint16_t h)
{
    return {0x2C, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0};
}

// 11 is the length of the text. The 3-byte sub-block after it ends in a 16-bit loop count of 0,
// which means repeat forever, and the final 0 closes the list; 19 bytes in all.
const Bytes kLoopExtension = Cat({{0x21, 0xFF, 11}, Text("NETSCAPE2.0"), {3, 1, 0, 0, 0}});

// The frames stay owned by the caller; the writer only gets raw pointers to them, in the same
// order. The last argument turns local colour tables off. A failed Encode is recorded as a test
// failure but does not stop the caller, which still gets whatever the buffer holds.
Bytes EncodeAnimation(std::vector<std::unique_ptr<CxImage>>& frames)
{
    std::vector<CxImage*> pointers;
    for (auto& f : frames)
        pointers.push_back(f.get());
    CxImageGIF writer;
    CxMemFile file;
    EXPECT_TRUE(writer.Encode(&file, pointers.data(), static_cast<int>(pointers.size()), false)) << writer.GetLastError();
    return file.GetBuffer();
}

// Builds the expected start of the file by hand, up to and including the minimum code size of 8,
// and compares it byte for byte. The walk afterwards shows that nothing but the image data and the
// trailer follows.
TEST(SingleGif, HeaderScreenTableControlExtensionAndDescriptorAreAsLaidOut)
{
    IndexedImage source = NoiseImage(300, 2, 7);
    auto image = ToKitImage(source);
    CxMemFile file;
    ASSERT_TRUE(image->Encode(file, CxFormatGif));
    const Bytes& gif = file.GetBuffer();

    const Bytes expected = Cat({Text("GIF89a"), Screen(300, 2), source.paletteRgb, ControlExtension(0), Descriptor(300, 2), {8}});
    // Keeps the Slice below in range, and calls for image data after the fixed part.
    ASSERT_GT(gif.size(), expected.size());
    EXPECT_EQ(Slice(gif, 0, expected.size()), expected);
    EXPECT_EQ(gif.back(), 0x3B);

    std::string error;
    std::vector<GifBlock> blocks = WalkGif(gif, error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(blocks.size(), 4u) << "header, one control extension, one image, trailer; no loop extension";
    EXPECT_EQ(blocks[1].label, 0xF9);
    EXPECT_EQ(blocks[2].kind, 'I');
    EXPECT_EQ(blocks[3].kind, 'T');
}

// Each sub-block but the last must use the whole range of its one-byte length, so the writer may
// not flush early. The noise image has to give more than two sub-blocks for the loop to mean
// anything.
TEST(SingleGif, DataSubBlocksAreFullAt255Bytes)
{
    auto image = ToKitImage(NoiseImage(200, 200, 5));
    CxMemFile file;
    ASSERT_TRUE(image->Encode(file, CxFormatGif));
    std::string error;
    std::vector<GifBlock> blocks = WalkGif(file.GetBuffer(), error);
    ASSERT_EQ(error, "");
    const std::vector<size_t>& sizes = blocks[2].subBlockSizes;
    ASSERT_GT(sizes.size(), 2u);
    for (size_t i = 0; i + 1 < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], 255u) << "sub-block " << i;
    EXPECT_LE(sizes.back(), 255u);
}

// Differs from the single-image layout in the loop extension, which comes between the colour table
// and the control extension even for one frame.
TEST(AnimatedGif, OneFrameFileHasLoopExtensionAndTheFramesDelay)
{
    IndexedImage source = NoiseImage(33, 17, 2);
    std::vector<std::unique_ptr<CxImage>> frames;
    frames.push_back(ToKitImage(source));
    frames[0]->SetFrameDelay(100);
    frames[0]->SetCodecOption(GifCodingLzw);
    Bytes gif = EncodeAnimation(frames);

    const Bytes expected = Cat({Text("GIF89a"), Screen(33, 17), source.paletteRgb, kLoopExtension, ControlExtension(100),
                                Descriptor(33, 17), {8}});
    ASSERT_GT(gif.size(), expected.size());
    EXPECT_EQ(Slice(gif, 0, expected.size()), expected);
    EXPECT_EQ(gif.back(), 0x3B);

    DecodedGif decoded = DecodeGif(gif);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.loopCount, 0);
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.frames[0].delay, 100);
    EXPECT_EQ(decoded.frames[0].pixels, source.pixels);
}

// Mixes three frame sizes and three palettes. The screen size and the colour table come from the
// first frame, even though the third is 640 pixels wide on a 320 pixel screen, while each
// descriptor keeps its own frame's size.
TEST(AnimatedGif, LaterFramesKeepTheirSizeAndShowTheFirstFramesColours)
{
    std::vector<IndexedImage> sources = {ScreenImage(320, 200, 1), NoiseImage(101, 57, 2), StringsImage(640, 31)};
    sources[1].paletteRgb.assign(768, 0x55); // never written: only the first frame's table is
    std::vector<std::unique_ptr<CxImage>> frames;
    for (const IndexedImage& s : sources) {
        frames.push_back(ToKitImage(s));
        frames.back()->SetFrameDelay(25);
        frames.back()->SetCodecOption(GifCodingLzw);
    }
    Bytes gif = EncodeAnimation(frames);

    std::string error;
    std::vector<GifBlock> blocks = WalkGif(gif, error);
    ASSERT_EQ(error, "");
    // Header, loop extension, a control extension and an image for each of the three frames,
    // trailer: 9 blocks.
    ASSERT_EQ(blocks.size(), 1u + 1u + 3u * 2u + 1u);
    EXPECT_EQ(blocks[1].label, 0xFF);
    for (size_t i = 0; i < 3; ++i) {
        // Frame 0 has blocks 2 and 3, frame 2 has blocks 6 and 7, and the trailer is block 8.
        const GifBlock& control = blocks[2 + 2 * i];
        const GifBlock& image = blocks[3 + 2 * i];
        EXPECT_EQ(control.label, 0xF9);
        EXPECT_EQ(control.head, Bytes({0, 25, 0, 0xFF}));
        // Drops the introducer and adds the minimum code size, to match the ten bytes WalkGif
        // stores for an image.
        const Bytes expectedHead = Cat({Slice(Descriptor(uint16_t(sources[i].width), uint16_t(sources[i].height)), 1, 9), {8}});
        EXPECT_EQ(image.head, expectedHead) << "frame " << i;
        // Animations fill their sub-blocks to 254 bytes, unlike single images, which use 255.
        for (size_t s = 0; s + 1 < image.subBlockSizes.size(); ++s)
            EXPECT_EQ(image.subBlockSizes[s], 254u) << "frame " << i << " sub-block " << s;
        EXPECT_LE(image.subBlockSizes.back(), 254u);
    }

    DecodedGif decoded = DecodeGif(gif);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.screenWidth, 320u);
    EXPECT_EQ(decoded.screenHeight, 200u);
    EXPECT_EQ(decoded.globalRgb, sources[0].paletteRgb);
    ASSERT_EQ(decoded.frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(decoded.frames[i].hasLocalColorMap);
        EXPECT_EQ(decoded.frames[i].left, 0u);
        EXPECT_EQ(decoded.frames[i].top, 0u);
        EXPECT_EQ(decoded.frames[i].pixels, sources[i].pixels) << "frame " << i;
    }
}

// The file has 16 bits for the delay and the upper bits are dropped, not clamped: 70000 - 65536 =
// 4464.
TEST(AnimatedGif, DelayIsWrittenModulo65536)
{
    const struct {
        uint32_t delay;
        uint16_t written;
    } cases[] = {{0, 0}, {100, 100}, {65535, 65535}, {70000, 4464}, {0xFFFFFFFFu, 65535}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        std::vector<std::unique_ptr<CxImage>> frames;
        frames.push_back(ToKitImage(SolidImage(4, 4, 1)));
        frames[0]->SetFrameDelay(c.delay);
        Bytes gif = EncodeAnimation(frames);
        // The 13 bytes of header and screen, the 768-byte table and the 19-byte loop extension put
        // the first control extension at offset 800.
        const size_t control = 13 + 768 + kLoopExtension.size();
        EXPECT_EQ(Slice(gif, control, 8), ControlExtension(c.written));
    }
}

// The bad frame comes second, after a good one, so all frames have to be checked before the first
// byte is written; otherwise the file would not be empty.
TEST(AnimatedGif, RefusesMissingEmptyOrDeepFramesWithoutWritingAnything)
{
    auto good = ToKitImage(SolidImage(4, 4, 1));
    CxImage empty;
    auto deep = ToKitImage24(4, 4, [](uint32_t, uint32_t, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = 9; });
    CxImage* withEmpty[] = {good.get(), &empty};
    CxImage* withNull[] = {good.get(), nullptr};
    CxImage* withDeep[] = {good.get(), deep.get()};
    const struct {
        const char* name;
        CxImage** frames;
        // The count is separate from the array so that a valid array can be passed with 0 frames,
        // and a null one with a count of 1.
        int count;
    } cases[] = {{"no array", nullptr, 1}, {"no frames", withEmpty, 0}, {"empty frame", withEmpty, 2},
                 {"missing frame", withNull, 2}, {"24-bit frame", withDeep, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new writer for each case, so the error text must come from this call.
        CxImageGIF writer;
        CxMemFile file;
        EXPECT_FALSE(writer.Encode(&file, c.frames, c.count, false));
        EXPECT_STRNE(writer.GetLastError(), "");
        EXPECT_TRUE(file.GetBuffer().empty());
    }
}

// Passing true as the last argument gives the second frame a colour table of its own. Its palette
// is made different from the first frame's, which the global table cannot stand in for.
TEST(AnimatedGif, LocalColourTablesWhenAskedFor)
{
    std::vector<IndexedImage> sources = {NoiseImage(9, 9, 1), NoiseImage(9, 9, 2)};
    sources[1].paletteRgb.assign(768, 0x42);
    CxImage* pointers[2];
    std::vector<std::unique_ptr<CxImage>> frames;
    for (size_t i = 0; i < 2; ++i) {
        frames.push_back(ToKitImage(sources[i]));
        // Borrowed pointers: the frames vector keeps the images alive until the test ends.
        pointers[i] = frames.back().get();
    }
    CxImageGIF writer;
    CxMemFile file;
    ASSERT_TRUE(writer.Encode(&file, pointers, 2, true));
    DecodedGif decoded = DecodeGif(file.GetBuffer());
    ASSERT_TRUE(decoded.ok) << decoded.error;
    ASSERT_EQ(decoded.frames.size(), 2u);
    EXPECT_TRUE(decoded.frames[1].hasLocalColorMap);
    EXPECT_EQ(decoded.frames[1].pixels, sources[1].pixels);
}

} // namespace
