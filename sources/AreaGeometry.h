// Geometry of the area source's rubber band: where the hatch, the border and the
// two labels go for a selection. Plain integer arithmetic, so that it can be checked
// without a screen.
#pragma once
#include <windows.h>

#include <array>
#include <string>

// The arguments of one PatBlt or BitBlt call: x, y, width, height as they are passed,
// negative extents included.
struct BlitRect {
    int x;
    int y;
    int width;
    int height;
};

inline bool operator==(const BlitRect& a, const BlitRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// How far from the screen's origin a selection's edges go: far past any screen (the
// hook's notices give points in 16 bits), and near enough that a sum or a difference
// of two edges stays within int.
constexpr int kAreaReach = 1 << 28;

// value held within kAreaReach of 0.
int WithinReach(long long value);

// The area width x height from the corner (x, y), as it stands (a negative size is not
// turned round), each edge reckoned in 64 bits and held within reach: what lies on any
// screen is the same as the whole area's.
RECT AreaFromCorner(int x, int y, int width, int height);

// The four parts of the screen outside the selection, in the order above, left,
// below, right. Parts with a zero or negative extent cover nothing.
std::array<BlitRect, 4> BandHatchParts(const RECT& selection, int screenWidth, int screenHeight);

// The one-pixel border: four runs starting at the selection's corners, clockwise
// (top, left, right, bottom). The left and bottom runs have negative extents.
std::array<BlitRect, 4> BandBorderRuns(const RECT& selection);

// "120x80": width x height of the selection.
std::string BandSizeText(const RECT& selection);
// "x: 10 y: 20": left and top of the selection.
std::string BandPositionText(const RECT& selection);

struct BandLabelPlaces {
    POINT sizeText;
    POINT positionText;
};

// Both labels centred across the selection, the size text right above the position
// text, the pair centred vertically; halves truncate toward zero.
BandLabelPlaces BandLabelPositions(const RECT& selection, SIZE sizeText, SIZE positionText);
