#pragma once

#include "imaging/CxImage.h"

#include <string>

class CxFile;

// The GIF side of the kit: a single image as a GIF89a file with its own coding
// option, and the multi-frame writer of animations.
class CxImageGIF : public CxImage {
public:
    CxImageGIF();

    using CxImage::Encode;

    // Writes the frames as one animation: the first frame's size and colours as
    // the logical screen and global colour table, the NETSCAPE2.0 loop extension,
    // then each frame with its delay and coding option. False, with GetLastError,
    // when frames is missing or empty, a frame is empty or deeper than 8 bits,
    // or a write fails.
    bool Encode(CxFile* file, CxImage** frames, int count, bool localColorTables);
    // The most memory, in bytes, that Encode allocates for count frames of 8 bits per
    // pixel (a frame of fewer bits takes one byte per pixel more).
    static size_t EncodeMemory(size_t count);

    // One image, no loop extension, data sub-blocks of 255 bytes.
    static bool EncodeSingle(CxFile& file, const CxImage& image, std::string& error);

    int GetLoops() const { return m_loops; }
    void SetLoops(int loops) { m_loops = loops; }

private:
    int m_loops = 0; // repeat for ever
};
