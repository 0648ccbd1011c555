#pragma once
// The pixel work of the program: screen rectangles into bitmaps, bitmaps into
// packed DIBs (one movable global block: header, colour table, rows bottom-up) and
// back, the system palette, and .bmp files. The receiver of a packed DIB owns it.
#include <windows.h>

#include "framework/CBitmap.h"
#include "framework/CPalette.h"
#include "framework/CString.h"

// Copies a rectangle of the primary display into a bitmap compatible with it,
// attached to target (which must hold none); optionally draws the mouse cursor in.
// Returns target, or null for a rectangle that is empty before or after clamping
// to the display, or when the bitmap cannot be made.
CBitmap* CaptureScreenRect(RECT rect, CBitmap* target, BOOL withCursor);

// Writes bitmap as a .bmp file at the display's depth. 0 when it was written, 1 when
// it was not (the system's reason, if there is one, then in GetLastError): when the
// file could not be written, or no DIB could be made (no file is touched then).
int WriteBitmapFile(CBitmap* bitmap, CPalette* palette, CString path);
// The same into an open file, at its position; the handle stays open.
int WriteBitmapFileTo(CBitmap* bitmap, CPalette* palette, HANDLE file);

// A packed DIB of bitmap in the asked depth and compression (see AcceptDibFormat),
// read through palette when one is given; null on refusal or failure.
HGLOBAL ConvertBitmapToDib(CBitmap* bitmap, WORD bitCount, DWORD compression, CPalette* palette);
// A BI_RGB packed DIB at the bitmap's own depth (deeper than 8 bits as 24 bits).
HGLOBAL ConvertBitmapToDibAuto(CBitmap* bitmap, CPalette* palette);
// A bitmap in the display's format holding the DIB's pixels, owned by the caller.
HBITMAP ConvertDibToBitmap(HGLOBAL dib, CPalette* palette);

// A block sized for the whole DIB of header's depth, its header filled in.
HGLOBAL AllocateDibBlock(BITMAPINFOHEADER header, CBitmap* bitmap);
BOOL FreeDib(HGLOBAL dib);

// Result codes of WriteDibFile.
enum : WORD {
    kDibFileWritten = 0,
    kDibFileUnreadable = 3,  // the DIB cannot be locked or is not a 40-byte-header DIB
    kDibFileWriteFailed = 4, // the file cannot be created or fully written
    kDibFileNoDib = 20,
};
// Writes dib as a .bmp file under path, replacing a file of that name. A DIB that
// cannot be read touches no file; a write that fails once the file is begun leaves it
// cut off, so a file the user has is written through FileWriter (a temporary name).
WORD WriteDibFile(HGLOBAL dib, CString path);
// The same into an open file, at its position; the handle stays open.
WORD WriteDibFileTo(HGLOBAL dib, HANDLE file);

// Fills palette (holding none) from the display's system palette. Displays deeper
// than 8 bits have none: palette then stays empty. Null without a screen context
// or memory.
CPalette* CreateSystemPalette(CPalette* palette);
// Entries of the display's system palette: 2 to its depth up to 8 bits, else 0.
int DeviceColorCount(HDC dc);
