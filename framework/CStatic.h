// A static control.
#pragma once

#include "framework/CWnd.h"

// Sets and reads a static control's bitmap by message; SetBitmap returns the bitmap set before,
// null if none.
class CStatic : public CWnd
{
public:
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
};
