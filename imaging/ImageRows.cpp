/*
 * Computes the padded row size of a DIB and expands packed palette indices to one byte per pixel.
 */
#include "imaging/ImageRows.h"

size_t DibRowBytes(uint32_t width, uint32_t bitsPerPixel)
{
    // Rounds up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 3 words or 12 bytes.
    return ((static_cast<size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

std::vector<uint8_t> UnpackIndices(const ImageRows& rows, uint32_t bitsPerPixel)
{
    std::vector<uint8_t> out(static_cast<size_t>(rows.width) * rows.height);
    const unsigned perByte = 8 / bitsPerPixel;
    const unsigned mask = (1u << bitsPerPixel) - 1;
    uint8_t* dst = out.data();
    for (uint32_t y = 0; y < rows.height; ++y) {
        const uint8_t* src = rows.Row(y);
        for (uint32_t x = 0; x < rows.width; ++x) {
            // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1
            // by 0.
            unsigned shift = (perByte - 1 - x % perByte) * bitsPerPixel;
            *dst++ = static_cast<uint8_t>((src[x / perByte] >> shift) & mask);
        }
    }
    return out;
}
