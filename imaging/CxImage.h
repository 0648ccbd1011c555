#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

class CxFile;
class CxIOFile;

// Image type numbers: the type given to Save decides the file's format.
enum CxImageFormat : uint32_t {
    CxFormatUnknown = 0,
    CxFormatBmp = 1,
    CxFormatGif = 2,
    CxFormatJpg = 3,
    CxFormatPng = 4,
};

// One palette entry, laid out as a DIB colour table entry.
struct CxPaletteEntry {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};

// An image held as a DIB would hold it: 1, 4, 8 (with a palette) or 24 bits
// per pixel, rows bottom first, each padded to a multiple of 4 bytes.
class CxImage {
public:
    explicit CxImage(uint32_t imageType = CxFormatUnknown);
    CxImage(const CxImage&) = delete;
    CxImage& operator=(const CxImage&) = delete;
    virtual ~CxImage();

    // Allocates a black image with a zeroed palette; false when memory runs out
    // or the depth is not 1, 4, 8 or 24. A failed Create leaves the image empty.
    bool Create(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t imageType = CxFormatUnknown);
    void Destroy();
    bool IsValid() const { return !m_pixels.empty(); }

#ifdef _WIN32
    // Copies a packed DIB held in global memory; the block stays the caller's.
    bool CreateFromHANDLE(HANDLE dib);
    // Reads a bitmap through the screen's device context: 8 bits or fewer keep
    // their depth with the screen palette's colours, deeper bitmaps become 24-bit.
    bool CreateFromHBITMAP(HBITMAP bitmap);
#endif

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    uint32_t GetBpp() const { return m_bpp; }
    uint32_t GetType() const { return m_type; }
    size_t GetEffWidth() const { return m_rowBytes; }
    // Row y counted from the bottom, as in a DIB.
    uint8_t* GetBits(uint32_t y = 0);
    const uint8_t* GetBits(uint32_t y = 0) const;

    uint32_t GetNumColors() const { return static_cast<uint32_t>(m_palette.size()); }
    const CxPaletteEntry* GetPalette() const { return m_palette.empty() ? nullptr : m_palette.data(); }
    // Copies up to GetNumColors() entries; the rest stay as they are.
    void SetPalette(const CxPaletteEntry* entries, uint32_t count);
    void SetPaletteColor(uint32_t index, uint8_t red, uint8_t green, uint8_t blue);
    // Entry i is (i, i, i) for every entry.
    bool IsGrayRamp() const;

    uint32_t GetFrameDelay() const { return m_frameDelay; }
    void SetFrameDelay(uint32_t hundredths) { m_frameDelay = hundredths; }
    uint32_t GetCodecOption() const { return m_codecOption; }
    void SetCodecOption(uint32_t option) { m_codecOption = option; }
    int GetJpegQuality() const { return m_jpegQuality; }
    void SetJpegQuality(int quality) { m_jpegQuality = quality; }
    uint32_t GetXDPI() const { return m_xDpi; }
    uint32_t GetYDPI() const { return m_yDpi; }
    void SetXDPI(uint32_t dpi) { m_xDpi = dpi; }
    void SetYDPI(uint32_t dpi) { m_yDpi = dpi; }
    int GetTransIndex() const { return m_transIndex; }
    int GetXOffset() const { return m_xOffset; }
    int GetYOffset() const { return m_yOffset; }
    void SetOffset(int x, int y)
    {
        m_xOffset = x;
        m_yOffset = y;
    }

    // Creates or truncates the file and writes the image in that format. False
    // when the file cannot be opened, the coder refuses the image or a write fails;
    // a file that was opened is then deleted, so no cut-off file is left. An empty
    // image is refused before any file is touched.
    bool Save(const char* fileName, uint32_t imageType);
#ifdef _WIN32
    // Writes the image in that format through an open file handle, which stays open.
    // False as for Save; what was written then stays in the file, for its owner to remove.
    bool SaveTo(HANDLE file, uint32_t imageType);
#endif
    bool Encode(CxFile& file, uint32_t imageType);
    const char* GetLastError() const { return m_lastError.c_str(); }

protected:
    void SetLastError(const std::string& text) { m_lastError = text; }

private:
    // Encodes the image into file and closes it; false when either fails.
    bool EncodeAndClose(CxIOFile& file, uint32_t imageType);

    uint32_t m_type;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_bpp = 0;
    size_t m_rowBytes = 0;
    std::vector<uint8_t> m_pixels;
    std::vector<CxPaletteEntry> m_palette;
    uint32_t m_frameDelay = 0;
    uint32_t m_codecOption = 0;
    int m_jpegQuality = 75;
    uint32_t m_xDpi = 72;
    uint32_t m_yDpi = 72;
    int m_transIndex = -1;
    int m_xOffset = 0;
    int m_yOffset = 0;
    std::string m_lastError;
};
