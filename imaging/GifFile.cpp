/*
 * Lays out the blocks of a GIF file around the image data that a GifImageDataWriter produces. The
 * small blocks are gathered in a ByteBuilder, which must be sent before the data writer runs,
 * because that one writes directly to the same output. The file header and loop extension thus go
 * out together with the first frame's descriptor. Writing stops at the first failure, leaving a
 * partial file to the caller.
 */
#include "imaging/GifFile.h"

#include "imaging/CxFile.h"

#include <vector>

namespace {

constexpr size_t kColorTableBytes = 256 * 3;
// Global colour table present, colour resolution field 6, not sorted, 256 entries.
constexpr uint8_t kScreenPacked = 0xE7;
// Local colour table present, not interlaced, not sorted, 256 entries.
constexpr uint8_t kLocalTablePacked = 0x87;
// Without effect: the transparency flag of the control extension stays clear.
constexpr uint8_t kUnusedTransparentIndex = 0xFF;

class ByteBuilder {
public:
    void Byte(uint8_t b) { m_bytes.push_back(b); }
    void Word(uint32_t w)
    {
        // Low byte first: 300 (0x012C) is written as 2C 01. Higher bits are dropped.
        Byte(static_cast<uint8_t>(w));
        Byte(static_cast<uint8_t>(w >> 8));
    }
    void Bytes(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    bool SendTo(CxFile& out)
    {
        bool ok = out.Write(m_bytes.data(), m_bytes.size());
        // Emptied even after a failed write, so the builder starts the next block from nothing.
        m_bytes.clear();
        return ok;
    }

private:
    std::vector<uint8_t> m_bytes;
};

// Sizes are 16-bit fields in the file. The colour table is required even when no local tables are
// written.
bool FitsScreen(const GifFrame& frame)
{
    return frame.indices.width <= 0xFFFF && frame.indices.height <= 0xFFFF && frame.colorTable;
}

} // namespace

bool WriteGifFile(CxFile& out, const GifFrame* frames, size_t count, const GifLayout& layout,
                  GifImageDataWriter& dataWriter)
{
    if (!frames || count == 0)
        return false;
    // All frames are checked before the first byte is written, so a refused frame leaves the
    // output untouched.
    for (size_t i = 0; i < count; ++i) {
        if (!FitsScreen(frames[i]))
            return false;
    }

    ByteBuilder b;
    b.Bytes("GIF89a", 6);
    b.Word(frames[0].indices.width);
    b.Word(frames[0].indices.height);
    b.Byte(kScreenPacked);
    b.Byte(0); // background colour index
    b.Byte(0); // pixel aspect ratio
    b.Bytes(frames[0].colorTable, kColorTableBytes);
    if (layout.loopExtension) {
        b.Byte(0x21);
        b.Byte(0xFF);
        b.Byte(11);
        b.Bytes("NETSCAPE2.0", 11);
        b.Byte(3);
        b.Byte(1);
        b.Word(layout.loopCount);
        b.Byte(0);
    }

    for (size_t i = 0; i < count; ++i) {
        const GifFrame& frame = frames[i];
        b.Byte(0x21);
        b.Byte(0xF9);
        b.Byte(4);
        b.Byte(0); // disposal method 0, no user input, no transparency
        b.Word(frame.delay & 0xFFFF);
        b.Byte(kUnusedTransparentIndex);
        b.Byte(0);

        b.Byte(0x2C);
        b.Word(0);
        b.Word(0);
        b.Word(frame.indices.width);
        b.Word(frame.indices.height);
        if (layout.localColorTables) {
            b.Byte(kLocalTablePacked);
            b.Bytes(frame.colorTable, kColorTableBytes);
        } else {
            // Without a local table the frame is shown in the first frame's colours.
            b.Byte(0);
        }
        if (!b.SendTo(out))
            return false;
        if (!dataWriter.Write(out, frame.indices, frame.coding, layout.maxSubBlock))
            return false;
    }
    b.Byte(0x3B);
    return b.SendTo(out);
}
