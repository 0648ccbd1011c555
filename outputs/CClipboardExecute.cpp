#include "outputs/CClipboardExecute.h"

#include "app/ScreenBitmap.h"
#include "framework/Framework.h"

CClipboardExecute::CClipboardExecute(CWnd* ownerWnd, CRegSettings* settings)
    : CToExecute(settings), m_ownerWnd(ownerWnd)
{
}

int CClipboardExecute::Output(CBitmap* image)
{
    if (!m_ownerWnd->OpenClipboard()) return 0;

    CPalette palette;
    CreateSystemPalette(&palette);
    HGLOBAL dib = ConvertBitmapToDibAuto(image, &palette);
    if (!dib) {
        // Nothing to give: the user's clipboard stays as it was.
        CloseClipboard();
        return 0;
    }
    EmptyClipboard();
    const bool dibPlaced = SetClipboardData(CF_DIB, dib) != nullptr;
    // The placed DIB may still be read until the clipboard is closed.
    HBITMAP bitmap = ConvertDibToBitmap(dib, &palette);
    const bool bitmapPlaced = bitmap && SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    if (HGDIOBJ stockPalette = GetStockObject(DEFAULT_PALETTE)) SetClipboardData(CF_PALETTE, stockPalette);
    CloseClipboard();

    // What the clipboard refused is still ours.
    if (!dibPlaced) GlobalFree(dib);
    if (bitmap && !bitmapPlaced) DeleteObject(bitmap);
    palette.DeleteObject();
    return 1;
}
