/*
 * Holds an image's pixels and palette and turns them into GIF, JPEG or PNG output. Create has to
 * succeed first; until then IsValid is false, GetBits returns null and encoding is refused. Save
 * and SaveTo open a stream and hand it to EncodeAndClose, which runs Encode and then closes the
 * stream, since buffered bytes may fail to reach the disk only then. Storage is bottom row first,
 * so the JPEG and PNG coders get the same memory described from the top down. Failures leave a
 * text for GetLastError.
 */
#include "imaging/CxImage.h"

#include "imaging/CxIOFile.h"
#include "imaging/CxImageGIF.h"
#include "imaging/ImageRows.h"
#include "imaging/JpegEncoder.h"
#include "imaging/PngEncoder.h"

#include <cstring>
#include <new>

namespace {

ImageRows TopDownRows(const CxImage& image)
{
    ImageRows rows;
    rows.width = image.GetWidth();
    rows.height = image.GetHeight();
    // The last stored row is the top of the picture, and the negative stride walks down from it.
    // No pixels are copied, so the image must outlive the rows.
    rows.top = image.GetBits(image.GetHeight() - 1);
    rows.stride = -static_cast<ptrdiff_t>(image.GetEffWidth());
    return rows;
}

// Turns the blue-first entries into red, green, blue and drops the reserved byte; a 24-bit image
// has no palette and gives an empty vector.
std::vector<uint8_t> PaletteRgb(const CxImage& image)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(image.GetNumColors() * 3);
    for (uint32_t i = 0; i < image.GetNumColors(); ++i) {
        const CxPaletteEntry& e = image.GetPalette()[i];
        rgb.insert(rgb.end(), {e.red, e.green, e.blue});
    }
    return rgb;
}

} // namespace

CxImage::CxImage(uint32_t imageType) : m_type(imageType) {}

CxImage::~CxImage() = default;

bool CxImage::Create(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t imageType)
{
    Destroy();
    if (width == 0 || height == 0 ||
        (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24)) {
        SetLastError("invalid image size or depth");
        return false;
    }
    // A row of 3 pixels at 24 bits takes 9 bytes and is padded to 12.
    const size_t rowBytes = DibRowBytes(width, bitsPerPixel);
    try {
        m_pixels.assign(rowBytes * height, 0);
        m_palette.assign(bitsPerPixel <= 8 ? (1u << bitsPerPixel) : 0, CxPaletteEntry{0, 0, 0, 0});
    } catch (const std::bad_alloc&) {
        Destroy();
        SetLastError("out of memory");
        return false;
    }
    // Set only once both allocations have succeeded, so a failed Create leaves no size without
    // pixels.
    m_width = width;
    m_height = height;
    m_bpp = bitsPerPixel;
    m_rowBytes = rowBytes;
    if (imageType != CxFormatUnknown)
        m_type = imageType;
    return true;
}

void CxImage::Destroy()
{
    // clear() would keep the capacity; swapping with a temporary gives the memory back.
    std::vector<uint8_t>().swap(m_pixels);
    m_palette.clear();
    m_width = m_height = m_bpp = 0;
    m_rowBytes = 0;
}

uint8_t* CxImage::GetBits(uint32_t y)
{
    return IsValid() && y < m_height ? m_pixels.data() + m_rowBytes * y : nullptr;
}

const uint8_t* CxImage::GetBits(uint32_t y) const
{
    return IsValid() && y < m_height ? m_pixels.data() + m_rowBytes * y : nullptr;
}

void CxImage::SetPalette(const CxPaletteEntry* entries, uint32_t count)
{
    if (!entries)
        return;
    if (count > m_palette.size())
        count = static_cast<uint32_t>(m_palette.size());
    std::memcpy(m_palette.data(), entries, count * sizeof(CxPaletteEntry));
}

void CxImage::SetPaletteColor(uint32_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    if (index < m_palette.size())
        m_palette[index] = CxPaletteEntry{blue, green, red, 0};
}

// Entry 1 must be (1, 1, 1), so a 1-bit palette of black and white (255) is no ramp, nor is the
// zeroed palette of a new image.
bool CxImage::IsGrayRamp() const
{
    if (m_palette.empty())
        return false;
    for (uint32_t i = 0; i < m_palette.size(); ++i) {
        const CxPaletteEntry& e = m_palette[i];
        if (e.red != i || e.green != i || e.blue != i)
            return false;
    }
    return true;
}

bool CxImage::Save(const char* fileName, uint32_t imageType)
{
    // An empty image (a conversion that failed) leaves no empty or broken file behind.
    if (!IsValid()) {
        SetLastError("empty image");
        return false;
    }
    CxIOFile file;
    if (!fileName || !file.Open(fileName, "wb")) {
        SetLastError("cannot open the file");
        return false;
    }
    // The stream is closed by now either way; Discard deletes the file by the name it remembered.
    if (EncodeAndClose(file, imageType))
        return true;
    // What was written of it is of no use to anybody.
    file.Discard();
    return false;
}

#ifdef _WIN32
bool CxImage::SaveTo(HANDLE file, uint32_t imageType)
{
    CxIOFile stream;
    if (!stream.Open(file)) {
        SetLastError("cannot open the file");
        return false;
    }
    return EncodeAndClose(stream, imageType);
}
#endif

bool CxImage::EncodeAndClose(CxIOFile& file, uint32_t imageType)
{
    const bool encoded = Encode(file, imageType);
    const bool closed = file.Close();
    // When encoding failed, the coder's own text is kept instead.
    if (encoded && !closed)
        SetLastError("the file could not be written");
    return encoded && closed;
}

bool CxImage::Encode(CxFile& file, uint32_t imageType)
{
    if (!IsValid()) {
        SetLastError("empty image");
        return false;
    }
    std::string error;
    bool ok = false;
    switch (imageType) {
    case CxFormatGif:
        ok = CxImageGIF::EncodeSingle(file, *this, error);
        break;
    case CxFormatJpg: {
        JpegParams params;
        params.quality = m_jpegQuality;
        params.xDensity = static_cast<uint16_t>(m_xDpi);
        params.yDensity = static_cast<uint16_t>(m_yDpi);
        if (m_bpp == 24) {
            ok = EncodeJpeg(file, TopDownRows(*this), 3, params, error);
        } else if (IsGrayRamp()) {
            // In a ramp the index is the grey level, so the unpacked indices serve as samples
            // without a palette lookup.
            std::vector<uint8_t> grey = UnpackIndices(TopDownRows(*this), m_bpp);
            ImageRows rows{m_width, m_height, grey.data(), static_cast<ptrdiff_t>(m_width)};
            ok = EncodeJpeg(file, rows, 1, params, error);
        } else {
            error = "JPEG cannot store a palette image";
        }
        break;
    }
    case CxFormatPng: {
        std::vector<uint8_t> rgb = PaletteRgb(*this);
        ok = EncodePng(file, TopDownRows(*this), m_bpp, rgb.empty() ? nullptr : rgb.data(), GetNumColors(), error);
        break;
    }
    default:
        error = "format not supported";
        break;
    }
    if (!ok)
        SetLastError(error);
    return ok;
}
