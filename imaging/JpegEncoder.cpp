/*
 * Compresses rows of pixels to JPEG with libjpeg and passes the result to a CxFile through a
 * memory buffer. EncodeJpeg sets up the buffer, the destination callbacks and the compressor, then
 * Compress makes the library calls in the order libjpeg requires. The library calls the
 * destination functions when compression starts, when the buffer is full and when it finishes. A
 * fatal library error or a failed write jumps back to the setjmp in Compress, and EncodeJpeg then
 * hands the stored message to the caller.
 */
#include "imaging/JpegEncoder.h"

#include "imaging/CxFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// base must stay the first member: libjpeg keeps only a pointer to it, which OnError casts back to
// the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo)
{
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    // libjpeg does not expect error_exit to return, so control leaves through the jump.
    std::longjmp(err->jump, 1);
}

// A library layer prints nothing: warnings are dropped.
void OnMessage(j_common_ptr) {}

// As in ErrorManager, base comes first so that the callbacks can cast cinfo->dest back.
struct Destination {
    jpeg_destination_mgr base;
    CxFile* out;
    std::vector<JOCTET>* buffer;
};

void InitDestination(j_compress_ptr cinfo)
{
    Destination* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->base.next_output_byte = d->buffer->data();
    d->base.free_in_buffer = d->buffer->size();
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    Destination* d = reinterpret_cast<Destination*>(cinfo->dest);
    // Writes the whole buffer without consulting free_in_buffer, which libjpeg need not have
    // brought up to date at this call.
    if (!d->out->Write(d->buffer->data(), d->buffer->size()))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    d->base.next_output_byte = d->buffer->data();
    d->base.free_in_buffer = d->buffer->size();
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    Destination* d = reinterpret_cast<Destination*>(cinfo->dest);
    // Only the filled part remains to be written: with 60000 of 65536 bytes free, that is 5536.
    size_t used = d->buffer->size() - d->base.free_in_buffer;
    if (used > 0 && !d->out->Write(d->buffer->data(), used))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Owns the compressor; destroying a compressor that was never created is safe.
struct Compressor {
    Compressor()
    {
        std::memset(&cinfo, 0, sizeof cinfo);
        std::memset(&err, 0, sizeof err);
        // The error manager has to be in place before jpeg_create_compress, which can already
        // report an error.
        cinfo.err = jpeg_std_error(&err.base);
        err.base.error_exit = OnError;
        err.base.output_message = OnMessage;
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    ~Compressor() { jpeg_destroy_compress(&cinfo); }

    jpeg_compress_struct cinfo;
    ErrorManager err;
};

constexpr int kRowsPerCall = 16;

// libjpeg reports errors by longjmp, so this function holds nothing that needs a destructor.
bool Compress(Compressor& c, Destination& dest, const ImageRows& rows, int components, const JpegParams& params)
{
    if (setjmp(c.err.jump))
        return false;
    jpeg_compress_struct& cinfo = c.cinfo;
    // Creation clears the struct apart from err, so dest can be set only afterwards.
    jpeg_create_compress(&cinfo);
    cinfo.dest = &dest.base;
    cinfo.image_width = rows.width;
    cinfo.image_height = rows.height;
    cinfo.input_components = components;
    // JCS_EXT_BGR, a libjpeg-turbo extension, takes the blue, green, red rows without a swap
    // beforehand.
    cinfo.in_color_space = components == 3 ? JCS_EXT_BGR : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, params.quality, TRUE);
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;
    cinfo.X_density = params.xDensity;
    cinfo.Y_density = params.yDensity;
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPROW batch[kRowsPerCall];
    while (cinfo.next_scanline < cinfo.image_height) {
        JDIMENSION n = 0;
        // The last batch may be shorter: 20 rows go as 16 and then 4.
        for (; n < kRowsPerCall && cinfo.next_scanline + n < cinfo.image_height; ++n)
            batch[n] = const_cast<JSAMPROW>(rows.Row(cinfo.next_scanline + n));
        jpeg_write_scanlines(&cinfo, batch, n);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

bool EncodeJpeg(CxFile& out, const ImageRows& rows, int components, const JpegParams& params, std::string& error)
{
    if (components != 1 && components != 3) {
        error = "JPEG takes grey or colour rows only";
        return false;
    }
    std::vector<JOCTET> buffer(64 * 1024);
    Destination dest;
    dest.base.init_destination = InitDestination;
    dest.base.empty_output_buffer = EmptyOutputBuffer;
    dest.base.term_destination = TermDestination;
    dest.out = &out;
    dest.buffer = &buffer;

    Compressor compressor;
    if (Compress(compressor, dest, rows, components, params))
        return true;
    error = compressor.err.message;
    return false;
}
