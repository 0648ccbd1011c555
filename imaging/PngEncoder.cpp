/*
 * Writes an image as PNG with libpng, either truecolour from 24-bit rows or a palette image from
 * packed indices. EncodePng checks the depth and palette first, then builds the palette, the row
 * pointers and a WriteJob that WriteImage and the callbacks share. libpng hands its output to
 * WriteBytes, which passes it on to the CxFile. During writing, a library error or a failed write
 * stores its message in the caller's error string and jumps back to the setjmp in WriteImage,
 * which returns false.
 */
#include "imaging/PngEncoder.h"

#include "imaging/CxFile.h"

#include <vector>

#include <png.h>

namespace {

struct WriteJob {
    CxFile* out;
    std::string* error;
    uint32_t width;
    uint32_t height;
    int bitDepth;
    int colorType;
    const png_color* palette;
    int paletteEntries;
    png_bytepp rows;
};

void OnError(png_structp png, png_const_charp message)
{
    WriteJob* job = static_cast<WriteJob*>(png_get_error_ptr(png));
    *job->error = message;
    // libpng requires that its error handler not return, so this jumps to the setjmp in
    // WriteImage.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void WriteBytes(png_structp png, png_bytep data, png_size_t size)
{
    WriteJob* job = static_cast<WriteJob*>(png_get_io_ptr(png));
    if (!job->out->Write(data, size))
        png_error(png, "write failed");
}

void FlushNothing(png_structp) {}

// Owns libpng's write and info structures.
struct PngWriter {
    PngWriter() = default;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    // Also runs after a failed write, because WriteImage turns the jump into a normal return; a
    // null png is ignored by libpng.
    ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }

    png_structp png = nullptr;
    png_infop info = nullptr;
};

// libpng reports errors by longjmp, so this function holds nothing that needs a destructor.
bool WriteImage(png_structp png, png_infop info, const WriteJob& job)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, const_cast<WriteJob*>(&job), WriteBytes, FlushNothing);
    png_set_IHDR(png, info, job.width, job.height, job.bitDepth, job.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job.palette)
        png_set_PLTE(png, info, job.palette, job.paletteEntries);
    png_write_info(png, info);
    // PNG stores red first, so libpng swaps the blue, green, red rows while writing them.
    if (job.colorType == PNG_COLOR_TYPE_RGB)
        png_set_bgr(png);
    png_write_image(png, job.rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool EncodePng(CxFile& out, const ImageRows& rows, uint32_t bitsPerPixel, const uint8_t* paletteRgb,
               uint32_t paletteEntries, std::string& error)
{
    const bool truecolour = bitsPerPixel == 24;
    if (!truecolour && bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) {
        error = "PNG takes 1, 4, 8 or 24 bits per pixel";
        return false;
    }
    // The depth limits the palette to 2, 16 or 256 entries; fewer are accepted.
    if (!truecolour && (!paletteRgb || paletteEntries == 0 || paletteEntries > (1u << bitsPerPixel))) {
        error = "PNG palette image without a fitting palette";
        return false;
    }

    std::vector<png_color> palette;
    if (!truecolour) {
        palette.resize(paletteEntries);
        for (uint32_t i = 0; i < paletteEntries; ++i)
            palette[i] = png_color{paletteRgb[3 * i], paletteRgb[3 * i + 1], paletteRgb[3 * i + 2]};
    }
    std::vector<png_bytep> rowPointers(rows.height);
    // Row follows the stride, so a bottom-up DIB is also listed from its top row.
    for (uint32_t y = 0; y < rows.height; ++y)
        rowPointers[y] = const_cast<png_bytep>(rows.Row(y));

    WriteJob job{&out,
                 &error,
                 rows.width,
                 rows.height,
                 truecolour ? 8 : static_cast<int>(bitsPerPixel),
                 truecolour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE,
                 truecolour ? nullptr : palette.data(),
                 static_cast<int>(paletteEntries),
                 rowPointers.data()};

    PngWriter writer;
    // The job is passed here already so that OnError can reach the error string; WriteImage passes
    // it again for WriteBytes.
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnError, OnWarning);
    if (!writer.png) {
        error = "libpng could not start";
        return false;
    }
    writer.info = png_create_info_struct(writer.png);
    if (!writer.info) {
        error = "libpng could not start";
        return false;
    }
    return WriteImage(writer.png, writer.info, job);
}
