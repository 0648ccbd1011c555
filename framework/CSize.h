// A width and height in pixels.
#pragma once

#include <windows.h>

// Extends SIZE with zero initialisation, conversion from a plain SIZE and field-by-field
// comparison, adding no data of its own.
class CSize : public SIZE
{
public:
    CSize() { cx = 0; cy = 0; }
    CSize(int initCx, int initCy) { cx = initCx; cy = initCy; }
    CSize(SIZE size) { cx = size.cx; cy = size.cy; }

    bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const { return !(*this == size); }
};
