/*
 * Follows an LZW code stream without building any pixels: it tracks how many pixels each code
 * stands for, and from that the table's growth and the code width. The loop reads codes until the
 * end code or the first error, and an error returns at once with the fields gathered so far. The
 * padding and the bytes left over are measured only after an end code.
 */
#include "GifCodeStream.h"

GifCodeStream ReadCodeStream(const std::vector<uint8_t>& data, unsigned minCodeSize, uint64_t pixelCount)
{
    GifCodeStream stream;
    const unsigned clear = 1u << minCodeSize;
    const unsigned end = clear + 1;
    const unsigned tableSize = 4096;
    const unsigned maxWidth = 12;
    // Only the length of each table entry matters here: it is the previous code's
    // length plus one, whatever the pixels are.
    std::vector<uint64_t> lengths(tableSize, 1);
    unsigned width = minCodeSize + 1;
    unsigned next = clear + 2;
    uint64_t previousLength = 0; // 0: no code since the last clear code
    const uint64_t totalBits = static_cast<uint64_t>(data.size()) * 8;
    uint64_t bit = 0;

    auto read = [&](unsigned count, unsigned& value) {
        if (bit + count > totalBits)
            return false;
        // A code of up to 12 bits starting anywhere in a byte lies within three bytes.
        uint32_t window = 0;
        for (size_t i = 0; i < 3 && bit / 8 + i < data.size(); ++i)
            window |= static_cast<uint32_t>(data[bit / 8 + i]) << (8 * i);
        // Codes are packed from the low bit up: a 9-bit code at bit 9 starts in byte 1, so the
        // window is shifted right by 1.
        value = (window >> (bit % 8)) & ((1u << count) - 1);
        bit += count;
        return true;
    };

    for (bool first = true;; first = false) {
        unsigned code = 0;
        if (!read(width, code)) {
            stream.error = "the data ends before the end code, after " + std::to_string(stream.pixels) + " pixels";
            return stream;
        }
        if (first)
            stream.startsWithClear = code == clear;
        else if (stream.pixels >= pixelCount && code != end) {
            stream.error = "code " + std::to_string(code) + " after the last pixel";
            return stream;
        }
        if (code == end) {
            stream.endAfterLastPixel = stream.pixels == pixelCount;
            break;
        }
        if (code == clear) {
            width = minCodeSize + 1;
            // Old lengths can stay in the table, because codes at or above next are refused until
            // their entries are set again.
            next = clear + 2;
            previousLength = 0;
            continue;
        }
        uint64_t length = 0;
        if (code < clear || (code > end && code < next))
            length = lengths[code];
        else if (code == next && previousLength > 0)
            length = previousLength + 1;
        else {
            stream.error = "code " + std::to_string(code) + " beyond the table, whose next entry is " + std::to_string(next);
            return stream;
        }
        // The first code after a clear has no predecessor, so it adds no entry; a full table stays
        // as it is until the next clear.
        if (previousLength > 0 && next < tableSize) {
            lengths[next++] = previousLength + 1;
            // Once entry 511 is set, next is 512 and the following code is read with 10 bits.
            if (next == (1u << width) && width < maxWidth)
                ++width;
        }
        previousLength = length;
        stream.pixels += length;
        if (stream.pixels > pixelCount) {
            stream.error = "codes for more than the image's " + std::to_string(pixelCount) + " pixels";
            return stream;
        }
    }
    stream.paddingBits = static_cast<unsigned>((8 - bit % 8) % 8);
    // This cannot fail, since the bits lie in a byte already begun, and it leaves the position on
    // a byte boundary for the count below.
    read(stream.paddingBits, stream.padding);
    stream.bytesAfterEnd = data.size() - static_cast<size_t>(bit / 8);
    return stream;
}
