#include "outputs/CClipboardExecute.h"

#include "app/ScreenBitmap.h"
#include "framework/Framework.h"
#include "outputs/WriteFailure.h"

#include <memory>

namespace {

struct GlobalFreer {
    void operator()(void* block) const { GlobalFree(block); }
};
using UniqueGlobal = std::unique_ptr<void, GlobalFreer>;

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
    // Everything is made before the clipboard is emptied: a piece that cannot be
    // made leaves the user's clipboard as it was.
    CPalette palette;
    CreateSystemPalette(&palette);
    UniqueGlobal dib(ConvertBitmapToDibAuto(image, &palette));
    CBitmap bitmap;
    CPalette defaultPalette;
    if (!dib || !bitmap.Attach(ConvertDibToBitmap(static_cast<HGLOBAL>(dib.get()), &palette)) ||
        !defaultPalette.Attach(CopyOfDefaultPalette())) {
        ReportClipboardWriteFailure(GetLastError());
        return 0;
    }

    if (!OpenClipboardPatiently(m_ownerWnd)) {
        ReportClipboardWriteFailure(GetLastError());
        return 0;
    }
    EmptyClipboard();
    // The system takes each piece it accepts; the image is there once the DIB is.
    if (!SetClipboardData(CF_DIB, dib.get())) {
        const DWORD error = GetLastError();
        CloseClipboard();
        ReportClipboardPlaceFailure(error);
        return 0;
    }
    dib.release();
    if (SetClipboardData(CF_BITMAP, bitmap)) bitmap.Detach();
    if (SetClipboardData(CF_PALETTE, defaultPalette)) defaultPalette.Detach();
    CloseClipboard();
    return 1;
}
