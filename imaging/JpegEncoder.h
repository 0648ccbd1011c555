#pragma once

#include "imaging/ImageRows.h"

#include <cstdint>
#include <string>

class CxFile;

struct JpegParams {
    int quality = 75;
    uint16_t xDensity = 72; // dots per inch
    uint16_t yDensity = 72;
};

// Writes a baseline JFIF file through libjpeg. rows holds three bytes per
// pixel in blue, green, red order (components 3) or one grey byte (components 1).
// On failure error holds libjpeg's message.
bool EncodeJpeg(CxFile& out, const ImageRows& rows, int components, const JpegParams& params,
                std::string& error);
