/*
 * Decodes GIF, PNG and JPEG bytes held in memory with giflib, libpng and libjpeg, and copies what
 * the tests compare into plain structs. GIF and PNG pull their input through callbacks that share
 * MemoryReader's offset, while libjpeg reads the buffer directly. giflib reports failure by return
 * value; the other two jump back to a setjmp in ReadPng or ReadJpeg, and the public function that
 * called it then frees the library's state. The caller's bytes must stay alive and unchanged
 * during a call.
 */
#include "NativeDecoders.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace {

// Borrows the vector. Both callbacks keep offset at or below its size, so the remaining length
// cannot wrap below zero.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t offset;
};

// Near the end of the data it returns fewer bytes than asked, which giflib takes as a read error.
int ReadGifBytes(GifFileType* gif, GifByteType* out, int size)
{
    MemoryReader* r = static_cast<MemoryReader*>(gif->UserData);
    size_t n = std::min(static_cast<size_t>(size), r->bytes->size() - r->offset);
    std::memcpy(out, r->bytes->data() + r->offset, n);
    r->offset += n;
    return static_cast<int>(n);
}

} // namespace

DecodedGif DecodeGif(const std::vector<uint8_t>& bytes)
{
    DecodedGif result;
    MemoryReader reader{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadGifBytes, &error);
    if (!gif) {
        result.error = GifErrorString(error);
        return result;
    }
    // Reads the whole file at once, so the screen, frames and extension blocks below are complete
    // before anything is copied.
    if (DGifSlurp(gif) != GIF_OK) {
        // The error code lives in gif, so it has to be read before DGifCloseFile frees it.
        result.error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return result;
    }
    result.screenWidth = gif->SWidth;
    result.screenHeight = gif->SHeight;
    // The map is null for a file without a global colour table; globalRgb then stays empty.
    if (gif->SColorMap) {
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            result.globalRgb.insert(result.globalRgb.end(), {c.Red, c.Green, c.Blue});
        }
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        DecodedGifFrame frame;
        frame.left = image.ImageDesc.Left;
        frame.top = image.ImageDesc.Top;
        frame.width = image.ImageDesc.Width;
        frame.height = image.ImageDesc.Height;
        frame.hasLocalColorMap = image.ImageDesc.ColorMap != nullptr;
        frame.pixels.assign(image.RasterBits, image.RasterBits + static_cast<size_t>(frame.width) * frame.height);
        GraphicsControlBlock gcb;
        // Fails when the frame has no graphic control extension, which leaves delay at -1. GIF
        // counts delays in hundredths of a second.
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK)
            frame.delay = gcb.DelayTime;
        // giflib keeps the application name and its data as two neighbouring blocks, so they are
        // matched in pairs and the last block is never taken as a name. After the id byte 1 the
        // count is little-endian: bytes 1, 44, 1 give 44 + 256 = 300.
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& app = image.ExtensionBlocks[e];
            const ExtensionBlock& sub = image.ExtensionBlocks[e + 1];
            if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
                std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && sub.ByteCount == 3 && sub.Bytes[0] == 1)
                result.loopCount = sub.Bytes[1] | sub.Bytes[2] << 8;
        }
        result.frames.push_back(std::move(frame));
    }
    DGifCloseFile(gif, &error);
    result.ok = true;
    return result;
}

namespace {

// png_error does not return: it jumps to the setjmp in ReadPng, so the copy runs only when all the
// bytes asked for are there.
void PngReadBytes(png_structp png, png_bytep out, png_size_t size)
{
    MemoryReader* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (r->offset + size > r->bytes->size())
        png_error(png, "truncated");
    std::memcpy(out, r->bytes->data() + r->offset, size);
    r->offset += size;
}

// Returns false when libpng jumps back here. Fields filled before the error keep their values,
// because result belongs to the caller.
bool ReadPng(png_structp png, png_infop info, DecodedPng& result)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    result.bitDepth = png_get_bit_depth(png, info);
    result.colorType = png_get_color_type(png, info);
    result.interlace = png_get_interlace_type(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) & PNG_INFO_PLTE) {
        for (int i = 0; i < entries; ++i)
            result.paletteRgb.insert(result.paletteRgb.end(), {palette[i].red, palette[i].green, palette[i].blue});
    }
    // No transformations are requested, so rows keep the file's packing: 29 pixels at 1 bit take 4
    // bytes.
    size_t rowBytes = png_get_rowbytes(png, info);
    result.rows.assign(result.height, std::vector<uint8_t>(rowBytes));
    for (auto& row : result.rows)
        png_read_row(png, row.data(), nullptr);
    // Reads on through IEND, so damage after the last row also counts as a failure.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

DecodedPng DecodePng(const std::vector<uint8_t>& bytes)
{
    DecodedPng result;
    // Lists chunks without libpng's help. They start after the 8-byte signature and take 12 bytes
    // besides their data: length, type and CRC. IHDR at 8 with 13 data bytes puts the next chunk
    // at 33.
    for (size_t at = 8; at + 12 <= bytes.size();) {
        uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        result.chunks.emplace_back(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        at += 12 + length;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{&bytes, 0};
    png_set_read_fn(png, &reader, PngReadBytes);
    result.ok = ReadPng(png, info, result);
    if (!result.ok)
        result.error = "libpng failed";
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

namespace {

// base must stay the first member: libjpeg knows only its address, and JpegFail casts that back to
// the whole struct.
struct JpegError {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the process. The jump is valid only while
// ReadJpeg is still running.
void JpegFail(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

bool ReadJpeg(jpeg_decompress_struct& cinfo, JpegError& err, const std::vector<uint8_t>& bytes, DecodedJpeg& result)
{
    if (setjmp(err.jump))
        return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    result.width = cinfo.image_width;
    result.height = cinfo.image_height;
    result.components = cinfo.num_components;
    result.jfif = cinfo.saw_JFIF_marker;
    result.densityUnit = cinfo.density_unit;
    result.xDensity = cinfo.X_density;
    result.yDensity = cinfo.Y_density;
    result.progressive = cinfo.progressive_mode;
    // The tables ahead of the scan are loaded once the header has been read. Entry 0 is the DC
    // step.
    if (cinfo.quant_tbl_ptrs[0])
        result.firstLuminanceQuant = cinfo.quant_tbl_ptrs[0]->quantval[0];
    // Output dimensions and component count are settled by this call, so the buffer is sized after
    // it.
    jpeg_start_decompress(&cinfo);
    size_t stride = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
    result.pixels.resize(stride * cinfo.output_height);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and selects the next
    // row.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = result.pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

DecodedJpeg DecodeJpeg(const std::vector<uint8_t>& bytes)
{
    DecodedJpeg result;
    if (bytes.empty()) {
        result.error = "empty";
        return result;
    }
    jpeg_decompress_struct cinfo;
    // Zeroed so that jpeg_destroy_decompress finds a null memory manager if creation itself fails.
    // The error handler is set afterwards, since creation can already report errors.
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegError err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = JpegFail;
    result.ok = ReadJpeg(cinfo, err, bytes, result);
    if (!result.ok)
        result.error = "libjpeg failed";
    jpeg_destroy_decompress(&cinfo);
    return result;
}
