#include "app/ScreenBitmap.h"

#include "app/BitmapMath.h"

#include <cstring>
#include <memory>

namespace {

// The screen context of the whole desktop, released on every path.
class ScreenDC {
public:
    ScreenDC() : m_dc(GetDC(nullptr)) {}
    ~ScreenDC()
    {
        if (m_dc) ReleaseDC(nullptr, m_dc);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
};

// A context made with CreateDC or CreateCompatibleDC, deleted on every path.
class OwnedDC {
public:
    explicit OwnedDC(HDC dc) : m_dc(dc) {}
    ~OwnedDC()
    {
        if (m_dc) DeleteDC(m_dc);
    }
    OwnedDC(const OwnedDC&) = delete;
    OwnedDC& operator=(const OwnedDC&) = delete;
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
};

HDC CreateDisplayDC()
{
    return CreateDC("DISPLAY", nullptr, nullptr, nullptr);
}

// Selects a palette into a context and realises it; puts the earlier palette back
// (realised too) when it goes out of scope.
class PaletteSelection {
public:
    PaletteSelection(HDC dc, HPALETTE palette, BOOL restoreInBackground)
        : m_dc(dc), m_restoreInBackground(restoreInBackground)
    {
        if (palette) m_previous = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    ~PaletteSelection()
    {
        if (!m_previous) return;
        SelectPalette(m_dc, m_previous, m_restoreInBackground);
        if (m_restoreInBackground) RealizePalette(m_dc);
    }
    PaletteSelection(const PaletteSelection&) = delete;
    PaletteSelection& operator=(const PaletteSelection&) = delete;

private:
    HDC m_dc;
    BOOL m_restoreInBackground;
    HPALETTE m_previous = nullptr;
};

// A locked global block, unlocked on every path.
class GlobalLockScope {
public:
    explicit GlobalLockScope(HGLOBAL block) : m_block(block), m_data(block ? GlobalLock(block) : nullptr) {}
    ~GlobalLockScope()
    {
        // The last unlock clears the thread's last error: keep the reason of a failed write.
        const DWORD error = GetLastError();
        if (m_data) GlobalUnlock(m_block);
        SetLastError(error);
    }
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;
    BITMAPINFOHEADER* Header() const { return static_cast<BITMAPINFOHEADER*>(m_data); }
    void* Data() const { return m_data; }

private:
    HGLOBAL m_block;
    void* m_data;
};

// A file created anew for writing (an existing one is emptied), closed when the
// object goes; the system's last error stays as a failed write left it.
class NewFile {
public:
    explicit NewFile(const CString& path)
        : m_file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr))
    {
    }
    ~NewFile()
    {
        if (m_file == INVALID_HANDLE_VALUE) return;
        const DWORD error = GetLastError();
        CloseHandle(m_file);
        SetLastError(error);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    HANDLE Handle() const { return m_file; }

private:
    HANDLE m_file;
};

bool WriteAll(HANDLE file, const void* data, DWORD bytes)
{
    DWORD written = 0;
    if (!WriteFile(file, data, bytes, &written, nullptr)) return false;
    // A write cut short without an error is a disk that filled up.
    if (written != bytes) SetLastError(ERROR_DISK_FULL);
    return written == bytes;
}

HBITMAP BitmapHandle(CBitmap* bitmap)
{
    return bitmap ? static_cast<HBITMAP>(bitmap->GetSafeHandle()) : nullptr;
}

HPALETTE PaletteHandle(CPalette* palette)
{
    return palette ? static_cast<HPALETTE>(palette->GetSafeHandle()) : nullptr;
}

BITMAPINFOHEADER MakeInfoHeader(LONG width, LONG height, WORD bitCount, DWORD compression)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = compression;
    return header;
}

// Fills the block's header (and colour table) from the bitmap without pixels, then
// grows the block to hold the pixel rows. The block is freed when growing fails.
HGLOBAL ReadSizesAndGrow(HGLOBAL block, HDC dc, HBITMAP bitmap, WORD tableBytes)
{
    DWORD total;
    {
        GlobalLockScope lock(block);
        BITMAPINFOHEADER* info = lock.Header();
        if (!info) {
            GlobalFree(block);
            return nullptr;
        }
        GetDIBits(dc, bitmap, 0, static_cast<UINT>(info->biHeight), nullptr, reinterpret_cast<BITMAPINFO*>(info),
                  DIB_RGB_COLORS);
        if (info->biSizeImage == 0) info->biSizeImage = DibImageBytes(info->biWidth, info->biBitCount, info->biHeight);
        total = info->biSize + tableBytes + info->biSizeImage;
    }
    HGLOBAL grown = GlobalReAlloc(block, total, 0);
    if (!grown) GlobalFree(block);
    return grown;
}

HGLOBAL AllocateHeaderBlock(const BITMAPINFOHEADER& header)
{
    HGLOBAL block = GlobalAlloc(GHND, header.biSize + DibColorTableSize(&header));
    if (!block) return nullptr;
    GlobalLockScope lock(block);
    if (!lock.Data()) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(lock.Data(), &header, sizeof header);
    return block;
}

// Reads the pixels (and the colour table) into a block sized for them; frees the
// block and gives null when no row could be read.
HGLOBAL ReadPixels(HGLOBAL block, HDC dc, HBITMAP bitmap)
{
    int rows = 0;
    {
        GlobalLockScope lock(block);
        if (BITMAPINFOHEADER* info = lock.Header()) {
            rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(info->biHeight), DibBitsPointer(info),
                             reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS);
        }
    }
    if (rows == 0) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

} // namespace

CBitmap* CaptureScreenRect(RECT rect, CBitmap* target, BOOL withCursor)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top) return nullptr;

    OwnedDC display(CreateDisplayDC());
    if (!display) return nullptr;
    OwnedDC memory(CreateCompatibleDC(display));
    if (!memory) return nullptr;

    const RECT clamped = ClampToDisplay(rect, GetDeviceCaps(display, HORZRES), GetDeviceCaps(display, VERTRES));
    const int width = clamped.right - clamped.left;
    const int height = clamped.bottom - clamped.top;
    // Wholly off the display: there is nothing to copy.
    if (width <= 0 || height <= 0) return nullptr;

    HBITMAP copy = CreateCompatibleBitmap(display, width, height);
    if (!copy) return nullptr;
    if (!target->Attach(copy)) {
        DeleteObject(copy);
        return nullptr;
    }

    HGDIOBJ previous = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, width, height, display, clamped.left, clamped.top, SRCCOPY);
    if (withCursor) {
        POINT cursorPos;
        HCURSOR cursor = GetCursor();
        ICONINFO icon;
        if (cursor && GetCursorPos(&cursorPos) && GetIconInfo(cursor, &icon)) {
            DrawIcon(memory, cursorPos.x - static_cast<int>(icon.xHotspot) - clamped.left,
                     cursorPos.y - static_cast<int>(icon.yHotspot) - clamped.top, cursor);
            if (icon.hbmMask) DeleteObject(icon.hbmMask);
            if (icon.hbmColor) DeleteObject(icon.hbmColor);
        }
    }
    SelectObject(memory, previous);
    return target;
}

namespace {

// WriteBitmapFile, with writeDib writing the DIB's file.
template <typename WriteDibTo>
int WriteBitmapThrough(CBitmap* bitmap, CPalette* palette, WriteDibTo writeDib)
{
    int displayDepth;
    {
        OwnedDC display(CreateDisplayDC());
        if (!display) return 1;
        displayDepth = GetDeviceCaps(display, BITSPIXEL) * GetDeviceCaps(display, PLANES);
    }
    HGLOBAL dib = ConvertBitmapToDib(bitmap, FileDepthForDisplay(displayDepth), BI_RGB, palette);
    // No image data: no file is touched, and the caller learns that none was written.
    if (!dib) return 1;
    const WORD code = writeDib(dib);
    const DWORD error = GetLastError();
    FreeDib(dib);
    SetLastError(error);
    return code != kDibFileWritten ? 1 : 0;
}

} // namespace

int WriteBitmapFile(CBitmap* bitmap, CPalette* palette, CString path)
{
    return WriteBitmapThrough(bitmap, palette, [&](HGLOBAL dib) { return WriteDibFile(dib, path); });
}

int WriteBitmapFileTo(CBitmap* bitmap, CPalette* palette, HANDLE file)
{
    return WriteBitmapThrough(bitmap, palette, [file](HGLOBAL dib) { return WriteDibFileTo(dib, file); });
}

HGLOBAL ConvertBitmapToDib(CBitmap* bitmap, WORD bitCount, DWORD compression, CPalette* palette)
{
    HBITMAP handle = BitmapHandle(bitmap);
    if (!handle) return nullptr;
    WORD madeBits;
    DWORD madeCompression;
    if (!AcceptDibFormat(bitCount, compression, &madeBits, &madeCompression)) return nullptr;
    BITMAP info;
    if (!GetObject(handle, sizeof info, &info)) return nullptr;

    HGLOBAL dib = AllocateDibBlock(MakeInfoHeader(info.bmWidth, info.bmHeight, madeBits, madeCompression), bitmap);
    if (!dib) return nullptr;
    ScreenDC screen;
    if (!screen) {
        GlobalFree(dib);
        return nullptr;
    }
    PaletteSelection selection(screen, PaletteHandle(palette), TRUE);
    return ReadPixels(dib, screen, handle);
}

HGLOBAL AllocateDibBlock(BITMAPINFOHEADER header, CBitmap* bitmap)
{
    HGLOBAL block = AllocateHeaderBlock(header);
    if (!block) return nullptr;
    ScreenDC screen;
    return ReadSizesAndGrow(block, screen, BitmapHandle(bitmap), DibColorTableSize(&header));
}

HGLOBAL ConvertBitmapToDibAuto(CBitmap* bitmap, CPalette* palette)
{
    HBITMAP handle = BitmapHandle(bitmap);
    if (!handle) return nullptr;
    BITMAP info;
    if (!GetObject(handle, sizeof info, &info)) return nullptr;

    ScreenDC screen;
    if (!screen) return nullptr;
    PaletteSelection selection(screen, PaletteHandle(palette), TRUE);
    const BITMAPINFOHEADER header =
        MakeInfoHeader(info.bmWidth, info.bmHeight, DibDepthForBitmap(info.bmPlanes * info.bmBitsPixel), BI_RGB);
    HGLOBAL dib = AllocateHeaderBlock(header);
    if (!dib) return nullptr;
    dib = ReadSizesAndGrow(dib, screen, handle, DibColorTableSize(&header));
    if (!dib) return nullptr;
    return ReadPixels(dib, screen, handle);
}

HBITMAP ConvertDibToBitmap(HGLOBAL dib, CPalette* palette)
{
    if (!dib) return nullptr;
    GlobalLockScope lock(dib);
    BITMAPINFOHEADER* info = lock.Header();
    if (!info) return nullptr;
    ScreenDC screen;
    if (!screen) return nullptr;
    PaletteSelection selection(screen, PaletteHandle(palette), FALSE);
    return CreateDIBitmap(screen, info, CBM_INIT, DibBitsPointer(info), reinterpret_cast<BITMAPINFO*>(info),
                          DIB_RGB_COLORS);
}

BOOL FreeDib(HGLOBAL dib)
{
    GlobalFree(dib);
    return TRUE;
}

namespace {

// Writes dib as a .bmp file into the file that openFile() gives (INVALID_HANDLE_VALUE
// when it cannot), asked for only once the DIB is found readable.
template <typename OpenFile>
WORD WriteDib(HGLOBAL dib, OpenFile openFile)
{
    if (!dib) return kDibFileNoDib;
    GlobalLockScope lock(dib);
    BITMAPINFOHEADER* info = lock.Header();
    // Only DIBs with the 40-byte header are written; anything else touches no file.
    if (!info || info->biSize != sizeof(BITMAPINFOHEADER)) return kDibFileUnreadable;

    DWORD imageBytes = info->biSizeImage;
    if (info->biCompression != BI_RLE8 && info->biCompression != BI_RLE4) {
        imageBytes = DibImageBytes(info->biWidth, info->biBitCount, info->biHeight);
        info->biSizeImage = imageBytes;
    }
    const DWORD dibBytes = info->biSize + DibColorTableSize(info) + imageBytes;
    // A header that claims more rows than the block holds would be read past its end.
    if (GlobalSize(dib) < dibBytes) return kDibFileUnreadable;

    const HANDLE file = openFile();
    if (file == INVALID_HANDLE_VALUE) return kDibFileWriteFailed;
    const BITMAPFILEHEADER fileHeader = BmpFileHeaderFor(*info, imageBytes);
    if (!WriteAll(file, &fileHeader, sizeof fileHeader)) return kDibFileWriteFailed;
    if (!WriteAll(file, info, dibBytes)) return kDibFileWriteFailed;
    return kDibFileWritten;
}

} // namespace

WORD WriteDibFile(HGLOBAL dib, CString path)
{
    std::unique_ptr<NewFile> file;
    return WriteDib(dib, [&] {
        file = std::make_unique<NewFile>(path);
        return file->Handle();
    });
}

WORD WriteDibFileTo(HGLOBAL dib, HANDLE file)
{
    return WriteDib(dib, [file] { return file; });
}

CPalette* CreateSystemPalette(CPalette* palette)
{
    ScreenDC screen;
    if (!screen) return nullptr;
    const int entries = DeviceColorCount(screen);
    if (entries == 0) return palette;

    HGLOBAL buffer = GlobalAlloc(GHND, entries * sizeof(PALETTEENTRY) + 8);
    if (!buffer) return nullptr;
    if (auto* logical = static_cast<LOGPALETTE*>(GlobalLock(buffer))) {
        logical->palVersion = 0x300;
        logical->palNumEntries = static_cast<WORD>(entries);
        GetSystemPaletteEntries(screen, 0, entries, logical->palPalEntry);
        if (HPALETTE created = CreatePalette(logical)) palette->Attach(created);
        GlobalUnlock(buffer);
    }
    GlobalFree(buffer);
    return palette;
}

int DeviceColorCount(HDC dc)
{
    return SystemPaletteSize(GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES));
}
