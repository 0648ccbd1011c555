#pragma once
// The arithmetic of captures and packed DIBs: clamping, depth rules, colour tables,
// row, image and file sizes. No window-system calls, so every rule can be checked
// on plain byte buffers.
#include <windows.h>

// A capture rectangle limited to the display: left and top raised to 0, right and
// bottom lowered to the display's width and height. Nothing else is limited, so a
// rectangle wholly off the display comes out empty (width or height of 0 or less).
RECT ClampToDisplay(RECT rect, int displayWidth, int displayHeight);

// The .bmp depth for a display of bitsPerPixel x planes: the first of 1, 4, 8, 24
// and 32 not below it (15- and 16-bit displays give 24-bit files). Deeper displays
// than 32 bits are written at 32 bits, the deepest depth a DIB here can hold.
WORD FileDepthForDisplay(int bitsTimesPlanes);

// The clipboard DIB depth for a bitmap of bitsPerPixel x planes: 1, 4 or 8 with a
// colour table, anything deeper as 24 bits.
WORD DibDepthForBitmap(int bitsTimesPlanes);

// Which (bit count, compression) pairs a bitmap may be converted to. On acceptance
// the depth and compression of the DIB to make are returned through the pointers.
bool AcceptDibFormat(WORD bitCount, DWORD compression, WORD* madeBitCount, DWORD* madeCompression);

// Number of colour-table entries and table size of a BITMAPINFOHEADER (biSize 40)
// or, for any other size field, a BITMAPCOREHEADER.
WORD DibColorCount(const void* header);
WORD DibColorTableSize(const void* header);
// The first pixel row of a locked packed DIB.
BYTE* DibBitsPointer(void* header);

// Bytes of one pixel row, padded to whole 32-bit words, and of all rows.
DWORD DibRowBytes(DWORD width, DWORD bitCount);
DWORD DibImageBytes(DWORD width, DWORD bitCount, DWORD height);

// Number of system palette entries to read from a display of bitsPerPixel x planes:
// 2, 16 or 256 up to 8 bits; 0 on deeper displays, which have no system palette
// (2 to their depth would not fit a palette's 16-bit entry count).
int SystemPaletteSize(int bitsTimesPlanes);

// The 14-byte file header that precedes a packed DIB in a .bmp file whose pixel
// rows take imageBytes.
BITMAPFILEHEADER BmpFileHeaderFor(const BITMAPINFOHEADER& header, DWORD imageBytes);
