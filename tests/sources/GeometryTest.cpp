// Where the band's hatch, border and labels and the control frame's bars go.
#include <gtest/gtest.h>

#include "sources/AreaGeometry.h"
#include "sources/FrameGeometry.h"

// Failures print the rectangle's four numbers.
std::ostream& operator<<(std::ostream& os, const BlitRect& r)
{
    return os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace {

struct LabelCase {
    const char* name;
    RECT selection;
    SIZE sizeText;
    SIZE positionText;
    POINT expectedSize;
    POINT expectedPosition;
};

// The expected places follow from the middle of the band: the size text ends at the middle row and
// the position text starts there. For the first row x is (10 + 130 - 40) / 2 = 50 and the middle
// row is (20 + 100) / 2 = 60, so the size text starts at 60 - 13 = 47. In the second (0 + 10 - 41)
// / 2 gives -15, where rounding down would give -16.
const LabelCase kLabelCases[] = {
    {"centred pair", {10, 20, 130, 100}, {40, 13}, {60, 13}, {50, 47}, {40, 60}},
    {"wider than the band at the left edge truncates toward zero", {0, 0, 10, 10}, {41, 13}, {41, 13}, {-15, -8}, {-15, 5}},
    {"odd sums truncate", {1, 1, 4, 4}, {2, 3}, {2, 4}, {1, -1}, {1, 2}},
    {"empty band", {300, 200, 300, 200}, {24, 13}, {70, 13}, {288, 187}, {265, 200}},
};

struct BarsCase {
    const char* name;
    RECT rect;
    BlitRect top, left, right, bottom;
};

const int W = 1024, H = 768;

// Bars are 2 pixels thick and lie outside the rectangle: a left edge of 100 puts the left bar at
// 98, and a right edge of 300 puts the right bar at 300. At the screen's border they move inward
// instead of being cut, so left = 1 gives 0 rather than -1, and right = 1023 or 1028 gives 1022,
// keeping both columns visible.
const BarsCase kFrameCases[] = {
    {"well inside", {100, 50, 300, 150}, {98, 48, 202, 2}, {98, 48, 2, 102}, {300, 48, 2, 102}, {98, 150, 202, 2}},
    {"left and top of 0", {0, 0, 50, 40}, {0, 0, 50, 2}, {0, 0, 2, 40}, {50, 0, 2, 40}, {0, 40, 50, 2}},
    {"left and top of 1", {1, 1, 50, 40}, {0, 0, 50, 2}, {0, 0, 2, 40}, {50, 0, 2, 40}, {0, 40, 50, 2}},
    {"right and bottom of W - 1 and H - 1", {900, 700, W - 1, H - 1},
     {898, 698, W - 2 - 898, 2}, {898, 698, 2, H - 2 - 698}, {W - 2, 698, 2, H - 2 - 698}, {898, H - 2, W - 2 - 898, 2}},
    {"right and bottom of W - 2 stay", {900, 700, W - 2, H - 2},
     {898, 698, W - 2 - 898, 2}, {898, 698, 2, H - 2 - 698}, {W - 2, 698, 2, H - 2 - 698}, {898, H - 2, W - 2 - 898, 2}},
    {"maximised past every edge", {-4, -4, W + 4, H + 4},
     {0, 0, W - 2, 2}, {0, 0, 2, H - 2}, {W - 2, 0, 2, H - 2}, {0, H - 2, W - 2, 2}},
};

} // namespace

TEST(BandLabels, TextsGiveSizeAndPosition)
{
    const RECT dragged = {100, 50, 200, 150};
    EXPECT_EQ(BandSizeText(dragged), "100x100");
    EXPECT_EQ(BandPositionText(dragged), "x: 100 y: 50");
    // Extents are differences of the edges, 10 - (-20) = 30 and 0 - (-5) = 5, and the corner keeps
    // its sign; nothing is clipped to the screen.
    const RECT offScreen = {-20, -5, 10, 0};
    EXPECT_EQ(BandSizeText(offScreen), "30x5");
    EXPECT_EQ(BandPositionText(offScreen), "x: -20 y: -5");
}

TEST(BandLabels, PlacedByTable)
{
    for (const LabelCase& c : kLabelCases) {
        SCOPED_TRACE(c.name);
        const BandLabelPlaces places = BandLabelPositions(c.selection, c.sizeText, c.positionText);
        EXPECT_EQ(places.sizeText.x, c.expectedSize.x);
        EXPECT_EQ(places.sizeText.y, c.expectedSize.y);
        EXPECT_EQ(places.positionText.x, c.expectedPosition.x);
        EXPECT_EQ(places.positionText.y, c.expectedPosition.y);
    }
}

TEST(BandHatch, CoversTheScreenOutsideTheSelection)
{
    const auto parts = BandHatchParts({100, 50, 200, 150}, W, H);
    // The order is above, left, below, right. The parts above and below take the full screen width
    // and the side parts just the selection's rows, which keeps the corners from being covered
    // twice.
    const BlitRect expected[] = {{0, 0, W, 50}, {0, 50, 100, 100}, {0, 150, W, H - 150}, {200, 50, W - 200, 100}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(parts[i], expected[i]) << "part " << i;

    // Count every screen pixel: outside the selection exactly once, inside never.
    long covered = 0;
    // Parts with a negative extent are left out, as two negative ones would multiply to a positive
    // area. Here the sum is 51200 + 10000 + 632832 + 82400 = 776432, the screen less the 100 x 100
    // selection.
    for (const BlitRect& p : parts)
        if (p.width > 0 && p.height > 0)
            covered += static_cast<long>(p.width) * p.height;
    EXPECT_EQ(covered, static_cast<long>(W) * H - 100L * 100L);
}

TEST(BandHatch, PartsPastTheScreenEdgeHaveNegativeExtents)
{
    // A band of fixed dimensions reaching past the right and bottom edges.
    const auto parts = BandHatchParts({900, 700, 1200, 900}, W, H);
    // The extents are plain differences and are not clamped to 0: 768 - 900 = -132 here, and 1024
    // - 1200 = -176 for the part on the right.
    EXPECT_EQ(parts[2], (BlitRect{0, 900, W, H - 900}));
    EXPECT_LT(parts[2].height, 0);
    EXPECT_EQ(parts[3], (BlitRect{1200, 700, W - 1200, 200}));
    EXPECT_LT(parts[3].width, 0);
}

TEST(BandBorder, RunsClockwiseFromTheCornersWithNegativeExtents)
{
    const auto runs = BandBorderRuns({10, 20, 130, 100});
    // The order is top, left, right, bottom. A negative extent runs up or left from its start, so
    // the left run climbs from y = 100 to 20. The right and bottom runs lie at 130 - 1 = 129 and
    // 100 - 1 = 99, inside the exclusive edges.
    const BlitRect expected[] = {{10, 20, 120, 1}, {10, 100, 1, -80}, {129, 20, 1, 80}, {130, 99, -120, 1}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(runs[i], expected[i]) << "run " << i;
}

TEST(FrameBars, ByTable)
{
    for (const BarsCase& c : kFrameCases) {
        SCOPED_TRACE(c.name);
        const auto bars = FrameBars(c.rect, W, H);
        EXPECT_EQ(bars[0], c.top);
        EXPECT_EQ(bars[1], c.left);
        EXPECT_EQ(bars[2], c.right);
        EXPECT_EQ(bars[3], c.bottom);
    }
}
