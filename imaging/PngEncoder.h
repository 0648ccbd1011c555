#pragma once

#include "imaging/ImageRows.h"

#include <cstdint>
#include <string>

class CxFile;

// Writes a PNG file through libpng with its default compression and filters
// and no chunks beyond IHDR, PLTE, IDAT and IEND. bitsPerPixel 24: blue, green,
// red rows, written as truecolour. 1, 4 or 8: palette indices, written as a
// palette image of that bit depth with paletteEntries red, green, blue triples.
bool EncodePng(CxFile& out, const ImageRows& rows, uint32_t bitsPerPixel, const uint8_t* paletteRgb,
               uint32_t paletteEntries, std::string& error);
