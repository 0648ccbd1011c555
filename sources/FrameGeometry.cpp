/*
 * Works out the four bars of a highlight frame. Near an edge a side moves inward: left 1 gives 0,
 * and right 1023 on a 1024-pixel screen gives 1022.
 */
#include "sources/FrameGeometry.h"

std::array<BlitRect, 4> FrameBars(const RECT& r, int w, int h)
{
    const int left = r.left - 2 < 0 ? 0 : r.left - 2;
    const int top = r.top - 2 < 0 ? 0 : r.top - 2;
    const int right = r.right + 2 > w ? w - 2 : r.right;
    const int bottom = r.bottom + 2 > h ? h - 2 : r.bottom;
    return {{
        {left, top, right - left, 2},
        {left, top, 2, bottom - top},
        {right, top, 2, bottom - top},
        {left, bottom, right - left, 2},
    }};
}
