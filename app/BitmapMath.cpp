/*
 * Pure calculations for sizing and laying out captured bitmaps. The DIB functions build on each
 * other: the header's size field selects the header type, which gives the colour count, then the
 * table size, and from that both the pixel pointer and the file's pixel offset. No state is kept,
 * and header pointers are read without a null check.
 */
#include "app/BitmapMath.h"

#include <algorithm>

RECT ClampToDisplay(RECT rect, int displayWidth, int displayHeight)
{
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    // A rectangle from 2000 to 2100 on a 1920-wide display keeps left 2000 but gets right 1920, a
    // width of -80.
    rect.right = std::min<LONG>(rect.right, displayWidth);
    rect.bottom = std::min<LONG>(rect.bottom, displayHeight);
    return rect;
}

WORD FileDepthForDisplay(int bitsTimesPlanes)
{
    if (bitsTimesPlanes <= 1) return 1;
    if (bitsTimesPlanes <= 4) return 4;
    if (bitsTimesPlanes <= 8) return 8;
    if (bitsTimesPlanes <= 24) return 24;
    return 32;
}

WORD DibDepthForBitmap(int bitsTimesPlanes)
{
    if (bitsTimesPlanes <= 1) return 1;
    if (bitsTimesPlanes <= 4) return 4;
    if (bitsTimesPlanes <= 8) return 8;
    return 24;
}

bool AcceptDibFormat(WORD bitCount, DWORD compression, WORD* madeBitCount, DWORD* madeCompression)
{
    // Zero stands for refusal; the outputs are then left untouched.
    WORD bits = 0;
    switch (bitCount) {
    // A bit count of 0 leaves the depth to be taken from the RLE compression.
    case 0:
        if (compression == BI_RLE4) bits = 4;
        else if (compression == BI_RLE8) bits = 8;
        break;
    case 1:
        if (compression == BI_RGB) bits = 1;
        break;
    case 4:
        if (compression == BI_RGB || compression == BI_RLE4) bits = 4;
        break;
    case 8:
        if (compression == BI_RGB || compression == BI_RLE8) bits = 8;
        break;
    default:
        if (bitCount >= 24 && compression == BI_RGB) bits = bitCount;
        break;
    }
    if (bits == 0) return false;
    *madeBitCount = bits;
    *madeCompression = compression;
    return true;
}

namespace {

bool IsInfoHeader(const void* header)
{
    return static_cast<const BITMAPINFOHEADER*>(header)->biSize == sizeof(BITMAPINFOHEADER);
}

} // namespace

WORD DibColorCount(const void* header)
{
    WORD bitCount;
    if (IsInfoHeader(header)) {
        const auto* info = static_cast<const BITMAPINFOHEADER*>(header);
        // A nonzero count in the header overrides the depth's default, at any depth.
        if (info->biClrUsed != 0) return static_cast<WORD>(info->biClrUsed);
        bitCount = info->biBitCount;
    } else {
        bitCount = static_cast<const BITMAPCOREHEADER*>(header)->bcBitCount;
    }
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

WORD DibColorTableSize(const void* header)
{
    const WORD entryBytes = IsInfoHeader(header) ? sizeof(RGBQUAD) : sizeof(RGBTRIPLE);
    return static_cast<WORD>(DibColorCount(header) * entryBytes);
}

BYTE* DibBitsPointer(void* header)
{
    // Both header types begin with their size as a DWORD, so this read suits either.
    const DWORD headerBytes = static_cast<const BITMAPINFOHEADER*>(header)->biSize;
    return static_cast<BYTE*>(header) + headerBytes + DibColorTableSize(header);
}

DWORD DibRowBytes(DWORD width, DWORD bitCount)
{
    // Rounds up to 32 bits: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16 bytes.
    return (width * bitCount + 31) / 32 * 4;
}

DWORD DibImageBytes(DWORD width, DWORD bitCount, DWORD height)
{
    return DibRowBytes(width, bitCount) * height;
}

int SystemPaletteSize(int bitsTimesPlanes)
{
    if (bitsTimesPlanes < 1 || bitsTimesPlanes > 8) return 0;
    return 1 << bitsTimesPlanes;
}

BITMAPFILEHEADER BmpFileHeaderFor(const BITMAPINFOHEADER& header, DWORD imageBytes)
{
    // With a 40-byte header and 256 colours: 14 + 40 + 1024 = 1078.
    const DWORD offBits = sizeof(BITMAPFILEHEADER) + header.biSize + DibColorTableSize(&header);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfSize = offBits + imageBytes;
    file.bfOffBits = offBits;
    return file;
}
