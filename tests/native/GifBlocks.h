#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The block structure of a GIF file, read byte by byte.
struct GifBlock {
    char kind = 0;            // 'H' header+screen, 'E' extension, 'I' image, 'T' trailer
    uint8_t label = 0;        // extension label
    std::vector<uint8_t> head; // the fixed bytes: screen descriptor, extension's first sub-block, image descriptor
    std::vector<size_t> subBlockSizes; // data sub-blocks after the head, terminator excluded
    std::vector<uint8_t> data;         // the bytes of those sub-blocks, joined
};
std::vector<GifBlock> WalkGif(const std::vector<uint8_t>& bytes, std::string& error);
