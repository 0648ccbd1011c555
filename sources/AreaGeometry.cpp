/*
 * Turns a corner and size into a bounded rectangle, and a selection rectangle into the strips,
 * border runs, label texts and label places for showing it, all by arithmetic without shared
 * state.
 */
#include "sources/AreaGeometry.h"

#include <cstdio>

int WithinReach(long long value)
{
    return static_cast<int>(value < -kAreaReach ? -kAreaReach : value > kAreaReach ? kAreaReach : value);
}

RECT AreaFromCorner(int x, int y, int width, int height)
{
    // Widening before the addition keeps x + width from overflowing int; a sum beyond kAreaReach
    // is cut there, leaving the rectangle narrower than asked.
    return {WithinReach(x), WithinReach(y), WithinReach(static_cast<long long>(x) + width),
            WithinReach(static_cast<long long>(y) + height)};
}

std::array<BlitRect, 4> BandHatchParts(const RECT& s, int w, int h)
{
    // The side strips span only the selection's height, so corners are not covered twice: with w
    // 100 and s from 20,10 to 60,50, the right strip is {60, 10, 40, 40}.
    return {{
        {0, 0, w, s.top},
        {0, s.top, s.left, s.bottom - s.top},
        {0, s.bottom, w, h - s.bottom},
        {s.right, s.top, w - s.right, s.bottom - s.top},
    }};
}

std::array<BlitRect, 4> BandBorderRuns(const RECT& s)
{
    // Right and bottom are exclusive, hence the - 1. The left and bottom runs have negative
    // extents, starting at the far end.
    return {{
        {s.left, s.top, s.right - s.left, 1},
        {s.left, s.bottom, 1, s.top - s.bottom},
        {s.right - 1, s.top, 1, s.bottom - s.top},
        {s.right, s.bottom - 1, s.left - s.right, 1},
    }};
}

std::string BandSizeText(const RECT& s)
{
    char text[64];
    std::snprintf(text, sizeof text, "%ldx%ld", static_cast<long>(s.right - s.left),
                  static_cast<long>(s.bottom - s.top));
    return text;
}

std::string BandPositionText(const RECT& s)
{
    char text[64];
    std::snprintf(text, sizeof text, "x: %ld y: %ld", static_cast<long>(s.left), static_cast<long>(s.top));
    return text;
}

BandLabelPlaces BandLabelPositions(const RECT& s, SIZE size, SIZE position)
{
    // Integer division truncates toward zero, also for labels wider than a band at
    // the screen's left edge.
    BandLabelPlaces places;
    places.sizeText.x = (s.left + s.right - size.cx) / 2;
    // Both labels are centred as one stack: top 10, bottom 50 and heights of 16 give y 14 here and
    // 30 for the position.
    places.sizeText.y = (s.top + s.bottom - size.cy - position.cy) / 2;
    places.positionText.x = (s.left + s.right - position.cx) / 2;
    places.positionText.y = (s.top + s.bottom + size.cy - position.cy) / 2;
    return places;
}
