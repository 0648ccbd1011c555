// The two ways into the kit that read Win32 objects; the rest of CxImage is portable.
#include "imaging/CxImage.h"

#include "imaging/ImageRows.h"

#include <cstring>

namespace {

// Keeps a global memory block locked for the guard's lifetime, so that each early return unlocks
// it. Data() is null when the lock failed, and its pointer must not be used after the guard is
// gone.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) : m_block(block), m_data(GlobalLock(block)) {}
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    ~GlobalLockGuard()
    {
        if (m_data)
            GlobalUnlock(m_block);
    }
    const uint8_t* Data() const { return static_cast<const uint8_t*>(m_data); }

private:
    HGLOBAL m_block;
    void* m_data;
};

// Borrows the screen's device context and releases it on scope exit, also when reading the bitmap
// fails.
class ScreenDC {
public:
    ScreenDC() : m_dc(GetDC(nullptr)) {}
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    ~ScreenDC()
    {
        if (m_dc)
            ReleaseDC(nullptr, m_dc);
    }
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};

// One colour channel described by a bit mask, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    unsigned shift = 0;
    unsigned bits = 0;

    explicit Channel(uint32_t m) : mask(m)
    {
        if (!mask)
            return;
        // For mask 0x03E0 this stops at shift 5, and the next loop counts 5 bits. A zero mask has
        // to return earlier, as no set bit would end the search.
        while (!((mask >> shift) & 1))
            ++shift;
        // The first test keeps the shift below 32, which a mask reaching bit 31 would otherwise
        // exceed.
        while (bits < 32 - shift && ((mask >> (shift + bits)) & 1))
            ++bits;
    }
    uint8_t Get(uint32_t pixel) const
    {
        if (!bits)
            return 0;
        uint32_t v = (pixel & mask) >> shift;
        // Wider channels keep their top 8 bits.
        if (bits >= 8)
            return static_cast<uint8_t>(v >> (bits - 8));
        // Scales with rounding, so that full intensity becomes 255: with 5 bits, 31 gives 7920 /
        // 31 = 255 and 16 gives 4095 / 31 = 132.
        return static_cast<uint8_t>((v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
    }
};

} // namespace

bool CxImage::CreateFromHANDLE(HANDLE dib)
{
    Destroy();
    if (!dib) {
        SetLastError("no DIB");
        return false;
    }
    const SIZE_T blockSize = GlobalSize(dib);
    GlobalLockGuard lock(dib);
    const uint8_t* block = lock.Data();
    if (!block || blockSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError("the DIB cannot be read");
        return false;
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    const bool topDown = header.biHeight < 0;
    const uint32_t width = header.biWidth > 0 ? static_cast<uint32_t>(header.biWidth) : 0;
    // Negated as unsigned: -5 becomes 5, and even the lowest 32-bit value has a defined result.
    const uint32_t height = topDown ? 0u - static_cast<uint32_t>(header.biHeight) : static_cast<uint32_t>(header.biHeight);
    const uint32_t srcBpp = header.biBitCount;
    const bool masked = header.biCompression == BI_BITFIELDS && (srcBpp == 16 || srcBpp == 32);
    if (header.biSize < sizeof(BITMAPINFOHEADER) || width == 0 || height == 0 ||
        (header.biCompression != BI_RGB && !masked) ||
        (srcBpp != 1 && srcBpp != 4 && srcBpp != 8 && srcBpp != 16 && srcBpp != 24 && srcBpp != 32)) {
        SetLastError("unsupported DIB");
        return false;
    }

    // Up to 8 bits, a count of 0 means a full table, 256 entries at 8 bits. Deeper DIBs may still
    // carry a table, which must be skipped to reach the pixels.
    uint32_t colors = srcBpp <= 8 ? (header.biClrUsed ? header.biClrUsed : 1u << srcBpp) : header.biClrUsed;
    size_t tableOffset = header.biSize;
    // The 5-5-5 layout that an uncompressed 16-bit DIB uses.
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (srcBpp == 32 && !masked) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    if (masked) {
        if (blockSize < tableOffset + sizeof masks) {
            SetLastError("the DIB cannot be read");
            return false;
        }
        std::memcpy(masks, block + tableOffset, sizeof masks);
        if (header.biSize == sizeof(BITMAPINFOHEADER))
            tableOffset += sizeof masks;
    }
    const size_t bitsOffset = tableOffset + static_cast<size_t>(colors) * sizeof(RGBQUAD);
    const size_t srcRowBytes = DibRowBytes(width, srcBpp);
    // Dividing the remaining bytes by the row size avoids a product of row size and height that
    // could overflow.
    if (bitsOffset > blockSize || (blockSize - bitsOffset) / srcRowBytes < height) {
        SetLastError("the DIB is shorter than its header says");
        return false;
    }

    // 16-bit and 32-bit sources are stored as 24-bit. Create sets the error text itself when it
    // fails.
    if (!Create(width, height, srcBpp <= 8 ? srcBpp : 24, GetType()))
        return false;
    if (srcBpp <= 8) {
        // A table may claim more colours than the depth allows: of 300 at 8 bits, 256 are taken,
        // while bitsOffset still skips all 300.
        uint32_t n = colors < GetNumColors() ? colors : GetNumColors();
        SetPalette(reinterpret_cast<const CxPaletteEntry*>(block + tableOffset), n);
    }

    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    const uint8_t* bits = block + bitsOffset;
    for (uint32_t y = 0; y < height; ++y) {
        // Row 0 of the image is the bottom one, which a top-down DIB stores last.
        const uint8_t* src = bits + srcRowBytes * (topDown ? height - 1 - y : y);
        uint8_t* dst = GetBits(y);
        if (srcBpp <= 8 || srcBpp == 24) {
            // Depth and width are the same on both sides here, so source and destination rows have
            // equal length, padding included.
            std::memcpy(dst, src, GetEffWidth());
            continue;
        }
        for (uint32_t x = 0; x < width; ++x, dst += 3) {
            uint32_t pixel;
            if (srcBpp == 16) {
                pixel = static_cast<uint32_t>(src[2 * x]) | static_cast<uint32_t>(src[2 * x + 1]) << 8;
            } else {
                std::memcpy(&pixel, src + 4 * x, 4);
            }
            // Pixels are stored blue first, as in a 24-bit DIB.
            dst[0] = blue.Get(pixel);
            dst[1] = green.Get(pixel);
            dst[2] = red.Get(pixel);
        }
    }
    return true;
}

bool CxImage::CreateFromHBITMAP(HBITMAP bitmap)
{
    Destroy();
    if (!bitmap) {
        SetLastError("no bitmap");
        return false;
    }
    BITMAP info;
    if (!GetObject(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
        SetLastError("the bitmap cannot be read");
        return false;
    }
    // Planes count too: 4 planes of 1 bit make a depth of 4. Depths between the supported ones are
    // rounded up, and anything above 8 becomes 24.
    const uint32_t depth = static_cast<uint32_t>(info.bmBitsPixel) * info.bmPlanes;
    const uint32_t bpp = depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24;
    if (!Create(static_cast<uint32_t>(info.bmWidth), static_cast<uint32_t>(info.bmHeight), bpp, GetType()))
        return false;

    // BITMAPINFO itself has room for a single colour, but GetDIBits fills in up to 256 entries
    // after the header.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } dibInfo;
    std::memset(&dibInfo, 0, sizeof dibInfo);
    dibInfo.header.biSize = sizeof(BITMAPINFOHEADER);
    dibInfo.header.biWidth = info.bmWidth;
    // A positive height asks for the bottom row first, the order in which the image is stored.
    dibInfo.header.biHeight = info.bmHeight;
    dibInfo.header.biPlanes = 1;
    dibInfo.header.biBitCount = static_cast<WORD>(bpp);
    dibInfo.header.biCompression = BI_RGB;

    ScreenDC screen;
    // Writes straight into the pixel buffer, whose rows have the 4-byte padding GetDIBits uses.
    // The bitmap must not be selected into a device context during the call.
    const int lines = GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(info.bmHeight), GetBits(),
                                reinterpret_cast<BITMAPINFO*>(&dibInfo), DIB_RGB_COLORS);
    // Fewer lines than asked for would leave part of the image black, so the image is emptied
    // instead.
    if (lines != info.bmHeight) {
        Destroy();
        SetLastError("GetDIBits failed");
        return false;
    }
    if (bpp <= 8)
        SetPalette(reinterpret_cast<const CxPaletteEntry*>(dibInfo.colors), 1u << bpp);
    return true;
}
