// The wizard container's corners and corner order, and the main dialog's plain logic.
#include <gtest/gtest.h>

#include "app/MainDialogMath.h"
#include "app/WizardGeometry.h"

namespace {

RECT R(int l, int t, int r, int b)
{
    // The arguments are the four edges, not an origin and a size: R(100, 100, 50, 50) further down
    // is an inverted rectangle, not a 50 x 50 one at (100, 100).
    return RECT{l, t, r, b};
}

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A 370 x 160 container at the origin of a 1024 x 768 screen.
const CornerRects kCorners = ComputeCornerRects(R(0, 0, 370, 160), 1024, 768);

// On a screen, a rectangle over two opposite corners is over all four, so three covered
// corners with the fourth clear need corners that stand in a row.
const CornerRects kRow = {R(0, 0, 100, 50), R(200, 0, 300, 50), R(400, 0, 500, 50), R(600, 0, 700, 50)};

} // namespace

TEST(WizardCorners, FlushWithTheScreenEdges)
{
    EXPECT_TRUE(Same(kCorners[0], R(0, 0, 370, 160)));
    // The top is 768 - 160 = 608. The corners run 0 top left, 1 bottom left, 2 bottom right, 3 top
    // right, and the escape and return tests below step through them in that order.
    EXPECT_TRUE(Same(kCorners[1], R(0, 608, 370, 768)));
    // On the right-hand side the left edge is 1024 - 370 = 654.
    EXPECT_TRUE(Same(kCorners[2], R(654, 608, 1024, 768)));
    EXPECT_TRUE(Same(kCorners[3], R(654, 0, 1024, 160)));
}

TEST(WizardCorners, ZeroScreenPutsTheCornersOffTheScreen)
{
    // With a 0 x 0 screen the subtraction goes negative and nothing clamps it: the top becomes 0 -
    // 50 = -50 and the left 0 - 100 = -100.
    const CornerRects c = ComputeCornerRects(R(0, 0, 100, 50), 0, 0);
    EXPECT_TRUE(Same(c[1], R(0, -50, 100, 0)));
    EXPECT_TRUE(Same(c[2], R(-100, -50, 0, 0)));
    EXPECT_TRUE(Same(c[3], R(-100, 0, 0, 50)));
}

TEST(WizardCorners, CornerIndexWrapsModFour)
{
    // The C++ remainder of -1 by 4 is -1, so a bare % would give an index outside the four
    // corners; the result expected here is 3.
    const struct { int i, expected; } cases[] = {{0, 0}, {3, 3}, {4, 0}, {5, 1}, {8, 0}, {-1, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CornerIndex(c.i), c.expected) << "i=" << c.i;
}

TEST(WizardOverlap, EdgesAndEmptyRectanglesDoNotOverlap)
{
    const RECT window = R(0, 0, 370, 160);
    // Right and bottom edges are exclusive, so the window's last pixel is (369, 159) and a
    // rectangle that starts at 370 merely touches it. An empty or inverted rectangle overlaps
    // nothing, even when its edges lie inside the window.
    const struct { RECT other; bool overlap; const char* what; } cases[] = {
        {R(370, 0, 500, 160), false, "touches the right edge"},
        {R(0, 160, 370, 300), false, "touches the bottom edge"},
        {R(370, 160, 400, 200), false, "touches the corner"},
        {R(369, 159, 400, 200), true, "shares one pixel"},
        {R(10, 10, 10, 100), false, "empty width"},
        {R(10, 10, 100, 10), false, "empty height"},
        {R(100, 100, 50, 50), false, "inverted"},
        {R(-10, -10, 1000, 1000), true, "covers it"},
        {R(100, 50, 120, 60), true, "inside"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RectsOverlap(window, c.other), c.overlap) << c.what;
        EXPECT_EQ(RectsOverlap(c.other, window), c.overlap) << c.what << " (swapped)";
        RECT out;
        // IntersectRect is the reference: it returns zero for an empty intersection, so a row with
        // a wrong expectation fails here as well.
        EXPECT_EQ(IntersectRect(&out, &window, &c.other) != 0, c.overlap) << c.what << " (platform)";
    }
}

TEST(WizardOverlap, PointOnRectExcludesRightAndBottom)
{
    const RECT window = R(10, 20, 110, 70);
    // Left and top belong to the rectangle, right and bottom do not: of 10 to 110 by 20 to 70 the
    // extreme points inside are (10, 20) and (109, 69).
    const struct { POINT pt; bool on; } cases[] = {
        {{10, 20}, true}, {{109, 69}, true}, {{110, 30}, false}, {{50, 70}, false},
        {{9, 30}, false}, {{50, 19}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointOnRect(window, c.pt), c.on) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(PtInRect(&window, c.pt) != 0, c.on) << c.pt.x << "," << c.pt.y << " (platform)";
    }
}

// The search begins at the corner after the current one and goes up through the wrap, so from 2 it
// tries 3, 0, 1 and 2. The same step from -1, no corner yet, starts at 0. The first corner clear
// of the avoided rectangle wins, and -1 means that none is clear.
TEST(WizardCornerOrder, VisibleContainerEscapesForward)
{
    const struct { int current; RECT avoid; int expected; const char* what; } cases[] = {
        {0, R(0, 0, 10, 10), 1, "over corner 0 alone -> 1"},
        {0, R(0, 0, 10, 768), 2, "over corners 0 and 1 -> 2"},
        {0, R(0, 0, 1024, 768), -1, "over all four -> none"},
        {-1, R(700, 0, 1024, 768), 0, "never moved: 0 first"},
        {-1, R(0, 0, 10, 10), 1, "never moved, 0 covered -> 1"},
        {3, R(0, 0, 1024, 160), 1, "from 3: 0 covered, 1 clear"},
        {2, R(0, 0, 1, 1), 3, "from 2: 3 next"},
        {2, R(654, 0, 1024, 10), 0, "from 2: 3 covered, 0 next"},
        {1, R(0, 0, 1024, 768), -1, "from 1: nothing clear"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeCorner(kCorners, c.current, c.avoid), c.expected) << c.what;
}

TEST(WizardCornerOrder, VisibleContainerTakesTheThirdAndFourthTries)
{
    // Second row: x from 200 to 700 covers corners 1, 2 and 3 of the row, so the fourth try comes
    // back to corner 0, which ends at 100.
    const struct { int current; RECT avoid; int expected; const char* what; } cases[] = {
        {0, R(0, 0, 500, 50), 3, "from 0: 1 and 2 covered, third try 3"},
        {0, R(200, 0, 700, 50), 0, "from 0: 1, 2 and 3 covered, its own corner last"},
        {-1, R(0, 0, 500, 50), 3, "never moved: 0, 1 and 2 covered -> 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeCorner(kRow, c.current, c.avoid), c.expected) << c.what;
}

// Unlike the escape, this search tries the current corner first and then steps down: from 2 the
// order is 2, 1, 0, 3. From -1 it starts at 3.
TEST(WizardCornerOrder, HiddenContainerReturnsBackwards)
{
    const struct { int current; RECT avoid; int expected; const char* what; } cases[] = {
        {2, R(0, 0, 10, 10), 2, "clear of corner 2 -> 2"},
        {2, R(700, 700, 1024, 768), 1, "over 2, clear of 1 -> 1"},
        {2, R(0, 700, 1024, 768), 0, "over 2 and 1, clear of 0 -> 0"},
        {2, R(0, 0, 600, 768), 2, "over 1 and 0 only -> 2"},
        {2, R(0, 0, 1024, 768), -1, "over all -> none"},
        {1, R(0, 600, 1024, 768), 0, "from 1: 1 covered, 0 next"},
        {0, R(0, 0, 10, 10), 3, "from 0: wraps to 3"},
        {-1, R(0, 0, 10, 10), 3, "never moved: 3 first"},
        {-1, R(700, 0, 1024, 10), 2, "never moved, 3 covered -> 2"},
        {-1, R(700, 0, 1024, 768), 1, "never moved, 3 and 2 covered -> 1"},
        {-1, R(0, 200, 1024, 768), 3, "never moved, only the bottom covered -> 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReturnCorner(kCorners, c.current, c.avoid), c.expected) << c.what;
}

TEST(WizardCornerOrder, HiddenContainerTakesTheFourthTry)
{
    // First row: x from 0 to 500 covers corners 2, 1 and 0, and the step below 0 wraps to corner
    // 3, which starts at 600.
    const struct { int current; RECT avoid; int expected; const char* what; } cases[] = {
        {2, R(0, 0, 500, 50), 3, "from 2: 2, 1 and 0 covered, fourth try 3"},
        {-1, R(200, 0, 700, 50), 0, "never moved: 3, 2 and 1 covered -> 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReturnCorner(kRow, c.current, c.avoid), c.expected) << c.what;
}

TEST(MainDialogTitle, BlanksRemovedCommasToPoints)
{
    // Blanks go wherever they stand, also at the ends: " 2 ,3 " becomes "2.3". Points already
    // there stay, and empty text stays empty.
    const struct { const char* in; const char* out; } cases[] = {
        {"1, 4", "1.4"}, {"1, 4, 0, 12", "1.4.0.12"}, {"", ""}, {" 2 ,3 ", "2.3"}, {"1.4", "1.4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProductVersionForTitle(c.in), c.out) << c.in;
}

TEST(MainDialogHookPoint, SignedWords)
{
    // x is the low word and y the high word, each read as signed: 0x0010FFFF holds 0xFFFF = -1 and
    // 0x0010 = 16. Screen positions left of or above the primary monitor are negative, so an
    // unsigned reading would turn -1 into 65535.
    const struct { DWORD lParam; LONG x, y; } cases[] = {
        {0x0010FFFF, -1, 16}, {0x00008000, -32768, 0}, {0x7FFF0001, 1, 32767},
        {0x80000000, 0, -32768}, {0x02580320, 800, 600},
    };
    for (const auto& c : cases) {
        const POINT pt = PointFromHookParam(static_cast<LPARAM>(c.lParam));
        EXPECT_EQ(pt.x, c.x) << std::hex << c.lParam;
        EXPECT_EQ(pt.y, c.y) << std::hex << c.lParam;
    }
}

TEST(MainDialogIcon, CentredWithTruncatingDivision)
{
    // The results follow (outer - icon + 1) / 2 with division toward zero: 37 gives 6 / 2 = 3, and
    // 0 gives -31 / 2 = -15, where rounding down would give -16.
    const struct { int cw, ch, iw, ih; LONG x, y; } cases[] = {
        {36, 36, 32, 32, 2, 2}, {37, 36, 32, 32, 3, 2}, {32, 32, 32, 32, 0, 0},
        {0, 0, 32, 32, -15, -15}, {30, 29, 32, 32, 0, -1},
    };
    for (const auto& c : cases) {
        const POINT pt = CentredIconOrigin(c.cw, c.ch, c.iw, c.ih);
        EXPECT_EQ(pt.x, c.x) << c.cw << "x" << c.ch;
        EXPECT_EQ(pt.y, c.y) << c.cw << "x" << c.ch;
    }
}

TEST(MainDialogTicks, OrderAcrossTheClockWrap)
{
    // The order is the sign of the 32-bit difference: 0xFFFFFFF0 - 0x10 = 0xFFFFFFE0 is negative,
    // hence before, although the plain number is larger. This holds for times less than 2^31 ticks
    // apart, and equal times are not before each other.
    const struct { DWORD time, reference; bool before; } cases[] = {
        {100, 200, true}, {200, 100, false}, {200, 200, false},
        {0xFFFFFFF0u, 0x10, true}, {0x10, 0xFFFFFFF0u, false}, // the clock wrapped in between
        {0, 0x7FFFFFFFu, true}, {0x80000000u, 0x10, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TickBefore(c.time, c.reference), c.before) << std::hex << c.time << " / " << c.reference;
}
