// A rectangle in pixels, right and bottom exclusive.
#pragma once

#include "framework/CPoint.h"
#include "framework/CSize.h"

// Adds construction, measurement and set operations to RECT without adding data, mostly by calling
// the system's rectangle functions. Coordinates are stored as given, so a rectangle may be
// reversed; NormalizeRect puts it in order for calls that need left <= right and top <= bottom.
class CRect : public RECT
{
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& rect) { CopyRect(this, &rect); }
    CRect(LPCRECT rect) { CopyRect(this, rect); }
    CRect(POINT topLeft, SIZE size)
    {
        left = topLeft.x; top = topLeft.y;
        right = left + size.cx; bottom = top + size.cy;
    }
    CRect(POINT topLeft, POINT bottomRight)
    {
        left = topLeft.x; top = topLeft.y;
        right = bottomRight.x; bottom = bottomRight.y;
    }

    // Because right is exclusive, no 1 is added: left 10 and right 15 give 5. A reversed rectangle
    // gives a negative width.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the fraction: 10 and 15 give 12.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Lets the object be passed directly to system calls that fill in or read a RECT.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Empty: no area (width or height not positive).
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Null: all four coordinates zero.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Points on the left and top edges are inside, those on the right and bottom edges outside. A
    // reversed rectangle contains no point.
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
    BOOL EqualRect(LPCRECT rect) const { return ::EqualRect(this, rect); }

    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    // Swaps left and right when left > right, top and bottom when top > bottom.
    void NormalizeRect();
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT point) { ::OffsetRect(this, point.x, point.y); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    // Moves all four sides inward, so the width shrinks by twice dx: 10 to 30 deflated by 5
    // becomes 15 to 25.
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    // Without an overlap the result is FALSE and this rectangle becomes empty.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
    // An empty source is ignored, so the union with it is the other rectangle.
    BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }

    bool operator==(const RECT& rect) const { return ::EqualRect(this, &rect) != 0; }
    bool operator!=(const RECT& rect) const { return !(*this == rect); }
};

inline void CRect::NormalizeRect()
{
    // The two axes are independent: left 30 and right 10 become 10 and 30, whatever top and bottom
    // hold.
    if (left > right) { int t = left; left = right; right = t; }
    if (top > bottom) { int t = top; top = bottom; bottom = t; }
}
