// Encodes a fixed set of screen-like frames with our coders and with the bare
// libraries, and prints time and size ratios (ours / theirs; lower is better).
#include "TestImages.h"
#include "imaging/CxImage.h"
#include "imaging/CxMemFile.h"
#include "imaging/GifFile.h"
#include "imaging/GifImageDataWriter.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Best of `repetitions` runs, in milliseconds; `run` returns the bytes it produced.
double BestTime(int repetitions, const std::function<size_t()>& run, size_t& bytes)
{
    // The minimum drops runs slowed by other load on the machine; bytes holds the last run's
    // count, not that of the fastest.
    double best = 1e300;
    for (int i = 0; i < repetitions; ++i) {
        auto start = Clock::now();
        bytes = run();
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        best = std::min(best, ms);
    }
    return best;
}

// Sums over the frames of one format, so the ratios taken from them weigh slow frames more than
// quick ones.
struct Sizes {
    double oursMs = 0, theirsMs = 0;
    size_t oursBytes = 0, theirsBytes = 0;
};

void Report(const char* what, const Sizes& s)
{
    std::printf("%-6s ours %8.2f ms %10zu B | reference %8.2f ms %10zu B | time ratio %.3f  size ratio %.3f\n", what,
                s.oursMs, s.oursBytes, s.theirsMs, s.theirsBytes, s.oursMs / s.theirsMs,
                static_cast<double>(s.oursBytes) / static_cast<double>(s.theirsBytes));
}

// giflib's output callback: UserData is the vector given to EGifOpen, and returning less than size
// would count as a failed write.
int GifWrite(GifFileType* gif, const GifByteType* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

size_t GiflibEncode(const IndexedImage& image)
{
    std::vector<uint8_t> out;
    out.reserve(image.pixels.size() / 4);
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = GifColorType{image.paletteRgb[3 * i], image.paletteRgb[3 * i + 1], image.paletteRgb[3 * i + 2]};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    // Has to come before the screen descriptor, because giflib writes the version stamp together
    // with it.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, image.width, image.height, 8, 0, map);
    // The same graphic control extension as our files carry, so sizes compare.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr);
    for (uint32_t y = 0; y < image.height; ++y)
        EGifPutLine(gif, const_cast<GifPixelType*>(&image.pixels[static_cast<size_t>(y) * image.width]), image.width);
    // Closing writes the trailer, so the size is complete only after this. giflib works on its own
    // copy of the map, which is why ours is freed separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out.size();
}

// The writer is passed in and reused from run to run, while the output buffer is new each time. A
// failed encode aborts, as its time would mean nothing in the ratios.
size_t OurGifEncode(const IndexedImage& image, GifImageDataWriter& writer)
{
    CxMemFile out;
    GifFrame frame;
    frame.indices = ImageRows{image.width, image.height, image.pixels.data(), static_cast<ptrdiff_t>(image.width)};
    frame.colorTable = image.paletteRgb.data();
    frame.coding = GifCodingLzw;
    GifLayout layout;
    layout.maxSubBlock = 255; // the same sub-blocks as giflib, so sizes compare
    if (!WriteGifFile(out, &frame, 1, layout, writer))
        std::abort();
    return out.GetBuffer().size();
}

// The screen frame as a 24-bit kit image (rows bottom first, blue-green-red).
std::unique_ptr<CxImage> Truecolour(const IndexedImage& image)
{
    auto kit = std::make_unique<CxImage>(CxFormatBmp);
    kit->Create(image.width, image.height, 24);
    for (uint32_t y = 0; y < image.height; ++y) {
        // Row 0 of the kit image is the bottom one: at height 1080 the top line, y = 0, goes to
        // row 1079.
        uint8_t* row = kit->GetBits(image.height - 1 - y);
        for (uint32_t x = 0; x < image.width; ++x) {
            // Three palette bytes per index: index 5 reads bytes 15, 16 and 17, which are then
            // stored in reverse.
            const uint8_t* rgb = &image.paletteRgb[3 * image.At(x, y)];
            row[3 * x] = rgb[2];
            row[3 * x + 1] = rgb[1];
            row[3 * x + 2] = rgb[0];
        }
    }
    return kit;
}

// libpng hands over the output in pieces; the io pointer is the vector registered with
// png_set_write_fn.
void PngWrite(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Nothing to flush in a vector, but a null callback would make libpng fall back to its own, which
// takes the io pointer for a FILE.
void PngFlush(png_structp) {}

size_t BarePng(const CxImage& kit)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(kit.GetHeight());
    // PNG wants the top row first, so the pointers run through the bottom-up image backwards and
    // no pixels are copied.
    for (uint32_t y = 0; y < kit.GetHeight(); ++y)
        rows[y] = const_cast<png_bytep>(kit.GetBits(kit.GetHeight() - 1 - y));
    // libpng reports errors by jumping here, so the point must be set before the writing calls
    // below.
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, kit.GetWidth(), kit.GetHeight(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows hold blue first; libpng swaps while writing, so this has to precede
    // png_write_image.
    png_set_bgr(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.size();
}

size_t BareJpeg(const CxImage& kit)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // With a null buffer libjpeg allocates the output by malloc, hence the free at the end; size
    // is final only after jpeg_finish_compress.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kit.GetWidth();
    cinfo.image_height = kit.GetHeight();
    cinfo.input_components = 3;
    // jpeg_set_defaults derives the component setup from this, so it must be set first; the BGR
    // extension spares a swap pass.
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, TRUE);
    // Set after jpeg_set_defaults, which would reset them; unit 1 means dots per inch.
    cinfo.density_unit = 1;
    cinfo.X_density = 72;
    cinfo.Y_density = 72;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(kit.GetBits(kit.GetHeight() - 1 - cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return size;
}

size_t OurSave(CxImage& kit, uint32_t format)
{
    CxMemFile out;
    if (!kit.Encode(out, format))
        std::abort();
    return out.GetBuffer().size();
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 1, so each encoder runs at least once.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<IndexedImage> frames;
    for (uint32_t seed = 1; seed <= 4; ++seed)
        frames.push_back(ScreenImage(1920, 1080, seed));
    frames.push_back(ScreenImage(1024, 768, 9));
    std::printf("%zu screen-like frames, best of %d runs each\n", frames.size(), repetitions);

    Sizes gif, pngSizes, jpegSizes;
    GifImageDataWriter writer;
    for (const IndexedImage& frame : frames) {
        size_t bytes = 0;
        // BestTime overwrites bytes on each call, so it has to be added up before the next one.
        gif.oursMs += BestTime(repetitions, [&] { return OurGifEncode(frame, writer); }, bytes);
        gif.oursBytes += bytes;
        gif.theirsMs += BestTime(repetitions, [&] { return GiflibEncode(frame); }, bytes);
        gif.theirsBytes += bytes;

        std::unique_ptr<CxImage> kit = Truecolour(frame);
        pngSizes.oursMs += BestTime(repetitions, [&] { return OurSave(*kit, CxFormatPng); }, bytes);
        pngSizes.oursBytes += bytes;
        pngSizes.theirsMs += BestTime(repetitions, [&] { return BarePng(*kit); }, bytes);
        pngSizes.theirsBytes += bytes;
        jpegSizes.oursMs += BestTime(repetitions, [&] { return OurSave(*kit, CxFormatJpg); }, bytes);
        jpegSizes.oursBytes += bytes;
        jpegSizes.theirsMs += BestTime(repetitions, [&] { return BareJpeg(*kit); }, bytes);
        jpegSizes.theirsBytes += bytes;
    }
    Report("LZW", gif);
    Report("PNG", pngSizes);
    Report("JPEG", jpegSizes);
    std::printf("targets: LZW time ratio <= 1 and size ratio <= 1; PNG and JPEG time ratios <= 1.05\n");
    // Judged on the sums over the frames: 104 ms against 100 ms passes the 1.05 limit, 106 does
    // not. PNG and JPEG sizes are printed but decide nothing.
    const bool met = gif.oursMs <= gif.theirsMs && gif.oursBytes <= gif.theirsBytes &&
                     pngSizes.oursMs <= 1.05 * pngSizes.theirsMs && jpegSizes.oursMs <= 1.05 * jpegSizes.theirsMs;
    std::printf("%s\n", met ? "all targets met" : "TARGET MISSED");
    return met ? 0 : 1;
}
