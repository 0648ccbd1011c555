/*
 * Splits a GIF held in memory into blocks in one forward pass, with a single read position shared
 * by the main loop and the two lambdas. Lengths are checked before bytes are copied, and a block
 * joins the result only once it has been read whole, so after an error the list still holds the
 * blocks completed before it. The error text is set on failure but not cleared on success, so
 * callers pass in an empty string.
 */
#include "GifBlocks.h"

std::vector<GifBlock> WalkGif(const std::vector<uint8_t>& bytes, std::string& error)
{
    std::vector<GifBlock> blocks;
    size_t at = 0;
    auto need = [&](size_t n) {
        if (at + n > bytes.size()) {
            error = "truncated at " + std::to_string(at);
            return false;
        }
        return true;
    };
    auto subBlocks = [&](GifBlock& block) {
        while (need(1)) {
            size_t size = bytes[at++];
            if (size == 0)
                return true;
            if (!need(size))
                return false;
            block.subBlockSizes.push_back(size);
            block.data.insert(block.data.end(), bytes.begin() + at, bytes.begin() + at + size);
            at += size;
        }
        return false;
    };
    if (!need(13))
        return blocks;
    GifBlock header;
    header.kind = 'H';
    header.head.assign(bytes.begin(), bytes.begin() + 13);
    at = 13;
    if (bytes[10] & 0x80) {
        // The low three bits n stand for 2^(n+1) colours of three bytes each: 7 gives 3 << 8 = 768
        // bytes.
        size_t table = 3u << ((bytes[10] & 7) + 1);
        if (!need(table))
            return blocks;
        at += table;
    }
    blocks.push_back(header);
    while (need(1)) {
        uint8_t introducer = bytes[at++];
        GifBlock block;
        if (introducer == 0x3B) {
            block.kind = 'T';
            blocks.push_back(block);
            if (at != bytes.size())
                error = "bytes after the trailer";
            return blocks;
        }
        if (introducer == 0x21) {
            if (!need(2))
                return blocks;
            block.kind = 'E';
            block.label = bytes[at++];
            size_t size = bytes[at++];
            if (!need(size))
                return blocks;
            block.head.assign(bytes.begin() + at, bytes.begin() + at + size);
            at += size;
            if (!subBlocks(block))
                return blocks;
        } else if (introducer == 0x2C) {
            if (!need(9))
                return blocks;
            block.kind = 'I';
            block.head.assign(bytes.begin() + at, bytes.begin() + at + 9);
            uint8_t packed = bytes[at + 8];
            at += 9;
            // This may step past the end of the bytes; the need(1) below then fails before
            // anything is read there.
            if (packed & 0x80)
                at += 3u << ((packed & 7) + 1);
            if (!need(1))
                return blocks;
            block.head.push_back(bytes[at++]); // LZW minimum code size
            if (!subBlocks(block))
                return blocks;
        } else {
            error = "unknown introducer at " + std::to_string(at - 1);
            return blocks;
        }
        blocks.push_back(block);
    }
    // Replaces the truncation text that the loop's last need(1) has just set.
    error = "no trailer";
    return blocks;
}
