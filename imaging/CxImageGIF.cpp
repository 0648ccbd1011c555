#include "imaging/CxImageGIF.h"

#include "imaging/GifFile.h"
#include "imaging/ImageRows.h"

#include <array>
#include <memory>
#include <vector>

namespace {

// Animations cut their data into sub-blocks of 254 bytes, single images into 255.
constexpr size_t kAnimationSubBlock = 254;
constexpr size_t kSingleSubBlock = 255;

// What one kit image lends to the GIF writer: its indices, one byte per pixel,
// top row first, and its palette as a 256-entry colour table.
struct FrameSource {
    std::vector<uint8_t> unpacked;
    std::array<uint8_t, 768> colorTable{};
    GifFrame frame;
};

bool Prepare(const CxImage& image, FrameSource& source, std::string& error)
{
    if (!image.IsValid()) {
        error = "empty frame";
        return false;
    }
    if (image.GetBpp() > 8) {
        error = "GIF needs a palette image";
        return false;
    }
    for (uint32_t i = 0; i < image.GetNumColors() && i < 256; ++i) {
        const CxPaletteEntry& e = image.GetPalette()[i];
        source.colorTable[3 * i] = e.red;
        source.colorTable[3 * i + 1] = e.green;
        source.colorTable[3 * i + 2] = e.blue;
    }
    ImageRows rows;
    rows.width = image.GetWidth();
    rows.height = image.GetHeight();
    rows.top = image.GetBits(image.GetHeight() - 1);
    rows.stride = -static_cast<ptrdiff_t>(image.GetEffWidth());
    if (image.GetBpp() < 8) {
        source.unpacked = UnpackIndices(rows, image.GetBpp());
        rows.top = source.unpacked.data();
        rows.stride = static_cast<ptrdiff_t>(rows.width);
    }
    source.frame.indices = rows;
    source.frame.colorTable = source.colorTable.data();
    source.frame.delay = image.GetFrameDelay();
    uint32_t option = image.GetCodecOption();
    source.frame.coding = option <= GifCodingLzw ? static_cast<GifCoding>(option) : GifCodingRunLength;
    return true;
}

bool WriteFrames(CxFile& file, const CxImage* const* images, size_t count, const GifLayout& layout,
                 std::string& error)
{
    std::vector<std::unique_ptr<FrameSource>> sources;
    std::vector<GifFrame> frames;
    sources.reserve(count);
    frames.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (!images[i]) {
            error = "missing frame";
            return false;
        }
        sources.push_back(std::make_unique<FrameSource>());
        if (!Prepare(*images[i], *sources.back(), error))
            return false;
        frames.push_back(sources.back()->frame);
    }
    GifImageDataWriter dataWriter;
    if (!WriteGifFile(file, frames.data(), frames.size(), layout, dataWriter)) {
        error = "the GIF file could not be written";
        return false;
    }
    return true;
}

} // namespace

CxImageGIF::CxImageGIF() : CxImage(CxFormatGif) {}

bool CxImageGIF::Encode(CxFile* file, CxImage** frames, int count, bool localColorTables)
{
    std::string error;
    if (!file || !frames || count <= 0) {
        SetLastError("no frames");
        return false;
    }
    GifLayout layout;
    layout.loopExtension = true;
    layout.loopCount = static_cast<uint16_t>(m_loops);
    layout.localColorTables = localColorTables;
    layout.maxSubBlock = kAnimationSubBlock;
    if (!WriteFrames(*file, frames, static_cast<size_t>(count), layout, error)) {
        SetLastError(error);
        return false;
    }
    return true;
}

size_t CxImageGIF::EncodeMemory(size_t count)
{
    // Per frame, its source (a block of its own, with the heap's bookkeeping) and the
    // writer's record of it; once, the LZW table, and room for the buffer of the
    // blocks between the frames' data and for an error text.
    const size_t heapBookkeeping = 32;
    const size_t perFrame =
        sizeof(std::unique_ptr<FrameSource>) + sizeof(FrameSource) + heapBookkeeping + sizeof(GifFrame);
    const size_t buffers = 16 * 1024;
    return GifImageDataWriter::LzwTableBytes() + count * perFrame + buffers;
}

bool CxImageGIF::EncodeSingle(CxFile& file, const CxImage& image, std::string& error)
{
    GifLayout layout;
    layout.maxSubBlock = kSingleSubBlock;
    const CxImage* frames[] = {&image};
    return WriteFrames(file, frames, 1, layout, error);
}
