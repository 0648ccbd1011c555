// A point in pixels.
#pragma once

#include <windows.h>

// Adds constructors and arithmetic to POINT without adding data, so it can be passed wherever the
// system expects a POINT. The operators work on each coordinate separately.
class CPoint : public POINT
{
public:
    CPoint() { x = 0; y = 0; }
    CPoint(int initX, int initY) { x = initX; y = initY; }
    CPoint(POINT point) { x = point.x; y = point.y; }
    CPoint(SIZE size) { x = size.cx; y = size.cy; }
    // From a packed mouse position: x the low word, y the high word, both signed.
    explicit CPoint(LPARAM packed)
    {
        // The cast to short keeps the sign, which matters for positions left of or above the
        // origin: 0x0014FFFB gives x = -5 and y = 20, where the plain low word would be 65531.
        x = static_cast<short>(LOWORD(packed));
        y = static_cast<short>(HIWORD(packed));
    }

    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT point) { Offset(point.x, point.y); }
    bool operator==(POINT point) const { return x == point.x && y == point.y; }
    bool operator!=(POINT point) const { return !(*this == point); }
    CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
    CPoint operator-(POINT point) const { return CPoint(x - point.x, y - point.y); }
    CPoint& operator+=(POINT point) { Offset(point); return *this; }
    CPoint& operator-=(POINT point) { Offset(-point.x, -point.y); return *this; }
};
