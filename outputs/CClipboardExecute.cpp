#include "outputs/CClipboardExecute.h"

#include "app/ScreenBitmap.h"
#include "framework/Framework.h"
#include "outputs/WriteFailure.h"

namespace {

// A palette with the entries of the stock default palette. The clipboard deletes
// the palettes it holds when it is emptied, and Wine fails on the stock object itself.
HPALETTE CopyOfDefaultPalette()
{
    HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    if (!stock) return nullptr;
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[256];
    } logical{0x300, 0, {}};
    logical.count = static_cast<WORD>(GetPaletteEntries(stock, 0, 256, logical.entries));
    if (logical.count == 0) return nullptr;
    return CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
}

// Opens the clipboard for owner, trying again for a moment while another program holds it.
bool OpenClipboardPatiently(CWnd* owner)
{
    for (int attempt = 1;; ++attempt) {
        if (owner->OpenClipboard()) return true;
        if (attempt == CClipboardExecute::kOpenTries) return false;
        Sleep(CClipboardExecute::kOpenRetryPauseMs);
    }
}

} // namespace

CClipboardExecute::CClipboardExecute(CWnd* ownerWnd, CRegSettings* settings)
    : CToExecute(settings), m_ownerWnd(ownerWnd)
{
}

int CClipboardExecute::Output(CBitmap* image)
{
    if (!OpenClipboardPatiently(m_ownerWnd)) {
        ReportClipboardWriteFailure(GetLastError());
        return 0;
    }

    CPalette palette;
    CreateSystemPalette(&palette);
    HGLOBAL dib = ConvertBitmapToDibAuto(image, &palette);
    if (!dib) {
        // Nothing to give: the user's clipboard stays as it was.
        const DWORD error = GetLastError();
        CloseClipboard();
        ReportClipboardWriteFailure(error);
        return 0;
    }
    EmptyClipboard();
    const bool dibPlaced = SetClipboardData(CF_DIB, dib) != nullptr;
    // The placed DIB may still be read until the clipboard is closed.
    HBITMAP bitmap = ConvertDibToBitmap(dib, &palette);
    const bool bitmapPlaced = bitmap && SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    HPALETTE defaultPalette = CopyOfDefaultPalette();
    const bool palettePlaced = defaultPalette && SetClipboardData(CF_PALETTE, defaultPalette) != nullptr;
    CloseClipboard();

    // What the clipboard refused is still ours.
    if (!dibPlaced) GlobalFree(dib);
    if (bitmap && !bitmapPlaced) DeleteObject(bitmap);
    if (defaultPalette && !palettePlaced) DeleteObject(defaultPalette);
    palette.DeleteObject();
    return 1;
}
