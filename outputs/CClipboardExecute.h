#pragma once
// Output executor: each capture replaces the clipboard's contents with the image
// as CF_DIB, CF_BITMAP and CF_PALETTE (the default palette's colours).
#include "app/CToExecute.h"

class CWnd;

class CClipboardExecute : public CToExecute
{
public:
    // ownerWnd (the clipboard page, lent) opens the clipboard and owns it afterwards.
    CClipboardExecute(CWnd* ownerWnd, CRegSettings* settings);

    // 1 when the image reached the clipboard; 0 when the clipboard could not be
    // opened or no image data could be made (the earlier contents then stay, and
    // the user is told once the clipboard is closed again).
    int Output(CBitmap* image) override;

    CWnd* m_ownerWnd;
};
