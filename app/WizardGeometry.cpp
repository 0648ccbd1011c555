/*
 * Derives the four places a window can take at the screen's corners and picks the first that keeps
 * clear of a given rectangle. The two searches differ only in direction and starting point; both
 * wrap through CornerIndex and give -1 after four overlaps.
 */
#include "app/WizardGeometry.h"

#include <algorithm>

namespace {

RECT Offset(RECT r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

} // namespace

CornerRects ComputeCornerRects(const RECT& window, int screenWidth, int screenHeight)
{
    const int w = window.right - window.left;
    const int h = window.bottom - window.top;
    CornerRects corners;
    // Corner 0 is the window as passed, so the rest are flush only if it stands at the origin:
    // 500x400 on 1024x768 gives top 368, then left 524, then top 0 again.
    corners[0] = window;
    corners[1] = Offset(corners[0], 0, screenHeight - h);
    corners[2] = Offset(corners[1], screenWidth - w, 0);
    corners[3] = Offset(corners[2], 0, h - screenHeight);
    return corners;
}

bool RectsOverlap(const RECT& a, const RECT& b)
{
    if (a.left >= a.right || a.top >= a.bottom || b.left >= b.right || b.top >= b.bottom)
        return false;
    return std::max(a.left, b.left) < std::min(a.right, b.right)
        && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool PointOnRect(const RECT& rect, POINT pt)
{
    return rect.left <= pt.x && pt.x < rect.right && rect.top <= pt.y && pt.y < rect.bottom;
}

int CornerIndex(int i)
{
    return ((i % 4) + 4) % 4;
}

int ReturnCorner(const CornerRects& corners, int current, const RECT& avoid)
{
    for (int i = 0; i < 4; ++i) {
        // From corner 1 the order is 1, 0, 3, 2.
        const int k = CornerIndex(current + 4 - i);
        if (!RectsOverlap(corners[k], avoid))
            return k;
    }
    return -1;
}

int EscapeCorner(const CornerRects& corners, int current, const RECT& avoid)
{
    for (int j = 0; j < 4; ++j) {
        const int k = CornerIndex(current + 1 + j);
        if (!RectsOverlap(corners[k], avoid))
            return k;
    }
    return -1;
}
