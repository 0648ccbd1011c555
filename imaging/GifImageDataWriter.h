#pragma once

#include "imaging/ImageRows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CxFile;

// How a frame's pixels become GIF codes.
enum GifCoding : uint32_t {
    GifCodingRunLength = 0, // runs of one index through the entries a decoder builds
    GifCodingPlain = 1,     // every pixel as a code of its own
    GifCodingLzw = 2,       // full LZW string matching
};

// Writes the image data of one GIF frame: the LZW minimum code size 8, the
// code stream cut into data sub-blocks, and the block terminator. Keeps its
// LZW table between frames so an animation allocates it once.
class GifImageDataWriter {
public:
    GifImageDataWriter();
    GifImageDataWriter(const GifImageDataWriter&) = delete;
    GifImageDataWriter& operator=(const GifImageDataWriter&) = delete;
    ~GifImageDataWriter();

    // indices: one byte per pixel. maxSubBlock: 1 to 255 bytes per data sub-block.
    bool Write(CxFile& out, const ImageRows& indices, GifCoding coding, size_t maxSubBlock);

    // The bytes of the LZW table, allocated at the first LZW frame.
    static size_t LzwTableBytes();

private:
    class CodeSink;
    void WriteLzw(CodeSink& sink, const ImageRows& indices);
    void WriteRuns(CodeSink& sink, const ImageRows& indices, bool plain);
    void NextEpoch();

    // Dense string table indexed by (pixel << 12 | prefix code). An entry is
    // valid only when it carries the current epoch, so most clear codes cost no memset.
    std::vector<uint16_t> m_lzwTable;
    uint32_t m_epoch;
};
