#pragma once

#include "imaging/GifImageDataWriter.h"
#include "imaging/ImageRows.h"

#include <cstddef>
#include <cstdint>

class CxFile;

// One frame as the GIF file writer takes it.
struct GifFrame {
    ImageRows indices;                  // one palette index per pixel
    const uint8_t* colorTable = nullptr; // 256 entries of red, green, blue
    uint32_t delay = 0;                 // 1/100 s; the file holds the low 16 bits
    GifCoding coding = GifCodingRunLength;
};

struct GifLayout {
    bool loopExtension = false; // NETSCAPE2.0 application extension
    uint16_t loopCount = 0;     // 0 repeats for ever
    bool localColorTables = false;
    size_t maxSubBlock = 255;
};

// Writes a GIF89a file: the logical screen and the global colour table of the
// first frame, the loop extension if asked for, then for each frame a graphic
// control extension, an image descriptor and its image data; then the trailer.
// False when a frame is larger than 65535 pixels either way or a write fails.
bool WriteGifFile(CxFile& out, const GifFrame* frames, size_t count, const GifLayout& layout,
                  GifImageDataWriter& dataWriter);
