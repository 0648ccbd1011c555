#pragma once

#include "TestImages.h"
#include "imaging/CxFile.h"
#include "imaging/CxImage.h"

#include <cstring>
#include <memory>

// A kit image holding an indexed test image, rows stored bottom first as in a DIB.
inline std::unique_ptr<CxImage> ToKitImage(const IndexedImage& source, uint32_t bpp = 8)
{
    auto image = std::make_unique<CxImage>(CxFormatBmp);
    if (!image->Create(source.width, source.height, bpp))
        return image;
    for (uint32_t i = 0; i < (1u << bpp); ++i)
        image->SetPaletteColor(i, source.paletteRgb[3 * i], source.paletteRgb[3 * i + 1], source.paletteRgb[3 * i + 2]);
    const unsigned perByte = 8 / bpp;
    for (uint32_t y = 0; y < source.height; ++y) {
        uint8_t* row = image->GetBits(source.height - 1 - y);
        for (uint32_t x = 0; x < source.width; ++x) {
            uint8_t value = static_cast<uint8_t>(source.At(x, y) & ((1u << bpp) - 1));
            unsigned shift = (perByte - 1 - x % perByte) * bpp;
            row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | value << shift);
        }
    }
    return image;
}

// A 24-bit kit image whose pixel (x, y) is red r(x, y), green g(x, y), blue b(x, y).
template <class Colour>
std::unique_ptr<CxImage> ToKitImage24(uint32_t width, uint32_t height, Colour colour)
{
    auto image = std::make_unique<CxImage>(CxFormatBmp);
    if (!image->Create(width, height, 24))
        return image;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = image->GetBits(height - 1 - y);
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t rgb[3];
            colour(x, y, rgb);
            row[3 * x] = rgb[2];
            row[3 * x + 1] = rgb[1];
            row[3 * x + 2] = rgb[0];
        }
    }
    return image;
}

// A sink that refuses every write after the first `limit` bytes.
class FailingFile : public CxFile {
public:
    explicit FailingFile(size_t limit) : m_limit(limit) {}
    bool Write(const void*, size_t size) override
    {
        if (m_written + size > m_limit)
            return false;
        m_written += size;
        return true;
    }

private:
    size_t m_limit;
    size_t m_written = 0;
};
