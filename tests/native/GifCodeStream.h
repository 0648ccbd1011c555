#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One image's GIF code stream read code by code as a decoder reads it, to see how it
// begins and ends: giflib stops reading once it has the last pixel, so it never looks
// at the end code, the padding or whatever follows them.
struct GifCodeStream {
    std::string error;          // a code no decoder can read, or data that ends first; empty when none
    bool startsWithClear = false;
    uint64_t pixels = 0;        // pixels that the codes before the end code stand for
    bool endAfterLastPixel = false; // the end code came, right after the code that completed the image
    unsigned paddingBits = 0;   // bits after the end code in its last byte
    unsigned padding = 0;       // their value
    size_t bytesAfterEnd = 0;   // data bytes after the one that holds the end code's last bit
};

// data: the image's data sub-blocks joined; minCodeSize: the byte before them.
GifCodeStream ReadCodeStream(const std::vector<uint8_t>& data, unsigned minCodeSize, uint64_t pixelCount);
