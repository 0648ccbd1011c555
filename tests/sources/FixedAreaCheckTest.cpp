// Which fixed areas cover nothing of a 1024 x 768 screen, and what the box says.
#include "sources/FixedAreaCheck.h"
#include "sources/AreaGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

using Fault = FixedAreaFault;

// The refusal texts expected below spell this size out as 1024 x 768, so a change here has to be
// made in those strings too.
const int W = 1024, H = 768;

struct AreaCase {
    const char* name;
    // The members run: position fixed, size fixed, x, y, width, height. The dragged rows show
    // which flag is which, {false, true, ...} fixing the size alone.
    FixedArea area;
    Fault fault;
};

// Right and bottom edges are exclusive: x = W - 1 with width 1 still covers column 1023, while
// -200 + 200 = 0 ends just before column 0. The rows at the integer limits turn on one step:
// INT_MIN + INT_MAX is -1 and -INT_MAX + INT_MAX is 0, both off the screen, but -INT_MAX + 1 +
// INT_MAX is 1 and covers column 0. A missing size is reported ahead of the position, so width 0
// at x = 5000 expects NoSize.
const AreaCase kCases[] = {
    {"on the screen", {true, true, 10, 20, 120, 80}, Fault::None},
    {"the whole screen", {true, true, 0, 0, W, H}, Fault::None},
    {"partly past the right and bottom edges", {true, true, 900, 650, 300, 200}, Fault::None},
    {"partly past the left and top edges", {true, true, -50, -40, 60, 50}, Fault::None},
    {"last pixel column", {true, true, W - 1, 0, 1, 1}, Fault::None},
    {"right of the screen", {true, true, W, 100, 50, 50}, Fault::OffScreen},
    {"below the screen", {true, true, 100, H, 50, 50}, Fault::OffScreen},
    {"far off", {true, true, 5000, 5000, 100, 100}, Fault::OffScreen},
    {"ends where the screen begins", {true, true, -200, -150, 200, 150}, Fault::OffScreen},
    {"left of the screen only", {true, true, -200, 100, 200, 50}, Fault::OffScreen},
    // The largest values the edits take.
    {"widest from (1, 1)", {true, true, 1, 1, INT_MAX, 100}, Fault::None},
    {"tallest from (1, 1)", {true, true, 1, 1, 100, INT_MAX}, Fault::None},
    {"largest from the last pixel", {true, true, W - 1, H - 1, INT_MAX, INT_MAX}, Fault::None},
    {"from the farthest right", {true, true, INT_MAX, 0, 1, 1}, Fault::OffScreen},
    {"from the farthest left, ending left of the screen", {true, true, INT_MIN, 0, INT_MAX, 10},
     Fault::OffScreen},
    {"from the farthest left, ending where the screen begins", {true, true, -INT_MAX, 0, INT_MAX, 10},
     Fault::OffScreen},
    {"from the farthest left onto the first column", {true, true, -INT_MAX + 1, 0, INT_MAX, 10}, Fault::None},
    {"width 0", {true, true, 100, 100, 0, 50}, Fault::NoSize},
    {"height 0", {true, true, 100, 100, 50, 0}, Fault::NoSize},
    {"negative width copied as it stands", {true, true, 300, 100, -50, 50}, Fault::NoSize},
    {"width 0 off the screen", {true, true, 5000, 5000, 0, 10}, Fault::NoSize},
    // Dragged: only the size is fixed, and the drag puts a negative one the right way round.
    {"dragged with width 0", {false, true, 0, 0, 0, 50}, Fault::NoSize},
    {"dragged with height 0", {false, true, 0, 0, 50, 0}, Fault::NoSize},
    {"dragged with a negative size", {false, true, 0, 0, -50, -50}, Fault::None},
    {"dragged from a fixed start off the screen", {true, false, 5000, 5000, 0, 0}, Fault::None},
    {"nothing fixed", {false, false, 5000, 5000, 0, 0}, Fault::None},
};

// Faults are compared as text so that a failing row prints a name and not a bare number.
const char* FaultName(Fault fault)
{
    switch (fault) {
    case Fault::None: return "None";
    case Fault::NoSize: return "NoSize";
    case Fault::OffScreen: return "OffScreen";
    }
    return "?";
}

TEST(FixedAreaCheck, AreasThatCoverNothingOfTheScreen)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(FaultName(c.fault), FaultName(CheckFixedArea(c.area, W, H)));
    }
}

// The check and the copy agree for every value the edits take: an area the check lets
// through covers, as the copy reckons it, exactly the pixels of the screen that the area
// covers, and one it refuses covers none.
TEST(FixedAreaCheck, AgreesWithTheCopyForEveryValue)
{
    // The values sit on either side of each limit: the integer range, the screen edges and
    // kAreaReach. Eleven positions and eight sizes, each used for both axes, give 11 * 11 * 8 * 8
    // = 7744 areas.
    const int positions[] = {INT_MIN, INT_MIN + 1, -kAreaReach - 1, -W, -1, 0, 1, W - 1, W, kAreaReach + 1, INT_MAX};
    const int sizes[] = {INT_MIN, -1, 0, 1, W, kAreaReach, INT_MAX - 1, INT_MAX};
    for (int x : positions)
        for (int y : positions)
            for (int width : sizes)
                for (int height : sizes) {
                    const FixedArea area{true, true, x, y, width, height};
                    const RECT copy = AreaFromCorner(x, y, width, height);
                    // On the screen, as the copy takes it and as the whole area is.
                    const long long copyWidth = std::min<long long>(copy.right, W) - std::max<long long>(copy.left, 0);
                    const long long copyHeight =
                        std::min<long long>(copy.bottom, H) - std::max<long long>(copy.top, 0);
                    // One operand is widened before the addition, since x + width in int would
                    // overflow: INT_MAX + INT_MAX is 4294967294. This is the reference that the
                    // copy's 32-bit RECT is measured against.
                    const long long wholeWidth =
                        std::min<long long>(static_cast<long long>(x) + width, W) - std::max<long long>(x, 0);
                    const long long wholeHeight =
                        std::min<long long>(static_cast<long long>(y) + height, H) - std::max<long long>(y, 0);
                    // Both extents are tested on their own, because the product of two negative
                    // ones would look like a covered area.
                    const bool copied = copyWidth > 0 && copyHeight > 0;
                    const bool taken = CheckFixedArea(area, W, H) == Fault::None;
                    ASSERT_EQ(taken, copied) << x << ", " << y << ", " << width << " x " << height;
                    // An area that covers nothing has an extent of zero or less, and there the two
                    // reckonings need not give the same number.
                    if (copied) {
                        // From x = 1 with width INT_MAX the whole area ends at 2147483648, which
                        // the screen cuts to 1024, leaving 1023 columns; the copy has to arrive at
                        // 1023 as well.
                        ASSERT_EQ(wholeWidth, copyWidth) << x << ", " << y << ", " << width << " x " << height;
                        ASSERT_EQ(wholeHeight, copyHeight) << x << ", " << y << ", " << width << " x " << height;
                    }
                }
}

// A find result of 0 means the refusal begins with the sentence, so more text may follow it. In
// the last check x = 1920 is the first column past a screen 1920 wide.
TEST(FixedAreaCheck, RefusalSaysWhy)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string refusal = FixedAreaRefusal(c.area, W, H);
        switch (c.fault) {
        case Fault::None:
            EXPECT_EQ("", refusal);
            break;
        case Fault::NoSize:
            EXPECT_EQ(0u, refusal.find("The area has no width or height.")) << refusal;
            break;
        case Fault::OffScreen:
            EXPECT_EQ(0u, refusal.find("The area lies outside the 1024 x 768 screen.")) << refusal;
            break;
        }
    }
    // The box names the screen it measured.
    EXPECT_EQ(0u, FixedAreaRefusal({true, true, 1920, 0, 10, 10}, 1920, 1080)
                      .find("The area lies outside the 1920 x 1080 screen."));
}

} // namespace
