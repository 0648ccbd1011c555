#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Rows of pixels as the encoders read them: the top row first. The stride may
// be negative, which is how a bottom-up DIB is walked from the top.
struct ImageRows {
    uint32_t width = 0;
    uint32_t height = 0;
    const uint8_t* top = nullptr;
    ptrdiff_t stride = 0;

    const uint8_t* Row(uint32_t y) const { return top + stride * static_cast<ptrdiff_t>(y); }
};

// Bytes of one DIB row: rows are padded to a multiple of 4 bytes.
size_t DibRowBytes(uint32_t width, uint32_t bitsPerPixel);

// Unpacks 1- or 4-bit palette indices (most significant bits first) into one
// byte per pixel, top row first; 8-bit rows are copied. The result is packed.
std::vector<uint8_t> UnpackIndices(const ImageRows& rows, uint32_t bitsPerPixel);
