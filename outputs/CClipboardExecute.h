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

    // 1 when the image reached the clipboard; 0 when another program kept the
    // clipboard open through every try below or a piece of the image's data could
    // not be made (the earlier contents then stay), or when the emptied clipboard
    // refused the image (it is then empty). The user is told of each 0 once the
    // clipboard is closed again.
    int Output(CBitmap* image) override;

    // Other programs (clipboard histories, remote-desktop sync, Wine's desktop) open
    // the clipboard for a few milliseconds after each change. Output tries this many
    // times, this far apart, before it gives up. It handles no messages meanwhile, so
    // that no other capture step runs inside this one.
    static constexpr int kOpenTries = 10;
    static constexpr DWORD kOpenRetryPauseMs = 25;

    CWnd* m_ownerWnd;
};
