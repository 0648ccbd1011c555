// The band and the frame as they land on the real screen: which pixels change, how,
// and that a second identical call puts every pixel back.
#include <gtest/gtest.h>

#include "sources/SelectionFeedback.h"
#include "tests/sources/ScreenPixels.h"
#include "tests/tools/Pump.h"

using kelvora_test::GrabScreen;
using kelvora_test::PixelOf;
using kelvora_test::ScreenPixels;
using kelvora_test::SolidScreen;

namespace {

const COLORREF kGround = RGB(0x20, 0x40, 0x60);
// Drawing is expected to XOR the screen, which is why a second identical call restores it. The
// ground 0x204060 becomes 0xDFBF9F where it is inverted and 0x5DEEEE where it is hatched, so the
// three states cannot be confused.
const uint32_t kInverted = PixelOf(kGround) ^ 0xFFFFFF;
const uint32_t kHatched = PixelOf(kGround) ^ PixelOf(RGB(125, 174, 142));

class DisplayDC {
public:
    DisplayDC() : m_dc(CreateDCA("DISPLAY", nullptr, nullptr, nullptr)) {}
    // A context from CreateDC is released with DeleteDC, not ReleaseDC. Copying is disabled so
    // that this happens once.
    ~DisplayDC() { DeleteDC(m_dc); }
    DisplayDC(const DisplayDC&) = delete;
    DisplayDC& operator=(const DisplayDC&) = delete;
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
};

// Right and bottom are exclusive, as in GDI: {100, 50, 300, 51} contains (299, 50) but not (300,
// 50). The expected pixel sets below depend on this.
bool In(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

class SelectionFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ground = std::make_unique<SolidScreen>(kGround);
        const uint32_t ground = PixelOf(kGround);
        // Probes near two opposite corners show that the window has reached the screen. The
        // baseline is taken only after a further pause, since a pixel that settles later would
        // count as a difference in every test.
        ASSERT_TRUE(kelvora_test::PumpUntil([&] {
            const ScreenPixels s = GrabScreen();
            return s.at(5, 5) == ground && s.at(s.width - 5, s.height - 5) == ground;
        })) << "the solid window did not cover the screen";
        kelvora_test::PumpFor(100);
        m_before = GrabScreen();
    }

    // Compares by index, so both grabs must have the same screen size.
    long CountDifferences(const ScreenPixels& after) const
    {
        long n = 0;
        for (size_t i = 0; i < after.pixels.size(); ++i)
            n += after.pixels[i] != m_before.pixels[i];
        return n;
    }

    std::unique_ptr<SolidScreen> m_ground;
    ScreenPixels m_before;
};

} // namespace

TEST_F(SelectionFeedbackTest, BandHatchesOutsideFramesTheEdgesAndLabelsTheMiddle)
{
    const RECT selection = {100, 50, 300, 200};
    const RECT excluded = {600, 400, 800, 500};
    DisplayDC dc;
    DrawBandOnScreen(dc.get(), selection, &excluded);
    const ScreenPixels after = GrabScreen();

    // The border runs leave the corners clockwise; a run with a negative extent
    // covers its starting pixel and those before it, as PatBlt does on Windows.
    const RECT runs[] = {
        {100, 50, 300, 51},  // top, rightwards from the top-left corner
        {100, 51, 101, 201}, // left, upwards from (100, 200)
        {299, 50, 300, 200}, // right, downwards from the top-right corner
        {101, 199, 301, 200}, // bottom, leftwards from (300, 199)
    };
    // Where two runs cross, the inversions cancel. The corner (299, 50) lies in the top and right
    // runs and ends up as if no border were there, while (100, 50) lies only in the top run and
    // stays inverted.
    long hatchLines = 0, hatchGround = 0;
    // Starts inside out so that the first label pixel sets all four edges. If none is found, left
    // stays above right and the check before the centre calculation stops the test.
    RECT labels = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            int border = 0;
            for (const RECT& run : runs)
                border += In(run, x, y);
            const uint32_t was = m_before.at(x, y);
            // Takes the border back out of the pixel, so the branches below need to know only
            // hatch and label. At (200, 50) the screen shows 0xDFBF9F; undoing one inversion gives
            // 0x204060, equal to the baseline, so it is not taken for a label.
            const uint32_t now = after.at(x, y) ^ (border % 2 && !In(excluded, x, y) ? 0xFFFFFF : 0);
            if (In(excluded, x, y)) {
                ASSERT_EQ(now, was) << "drawn on the excluded rectangle at " << x << "," << y;
            } else if (!In(selection, x, y)) {
                // Hatching changes every pixel outside the selection: the lines XOR with the hatch
                // colour and the gaps between them are inverted. Both kinds are counted, since a
                // plain fill would pass this check alone.
                ASSERT_TRUE(now == kHatched || now == kInverted) << "no hatch at " << x << "," << y;
                (now == kHatched ? hatchLines : hatchGround)++;
            } else if (now != was) {
                ASSERT_EQ(now, kInverted) << "label pixel not inverted at " << x << "," << y;
                labels.left = std::min<LONG>(labels.left, x);
                labels.top = std::min<LONG>(labels.top, y);
                labels.right = std::max<LONG>(labels.right, x + 1);
                labels.bottom = std::max<LONG>(labels.bottom, y + 1);
            }
        }
    }
    EXPECT_GT(hatchLines, 0);
    EXPECT_GT(hatchGround, 0);
    EXPECT_EQ(after.at(200, 50), kInverted) << "no top border";
    EXPECT_EQ(after.at(299, 125), kInverted) << "no right border";

    // Two lines of text centred on the selection.
    ASSERT_LT(labels.left, labels.right) << "no label drawn";
    // The centre of the selection is (100 + 300) / 2 = 200 across and (50 + 200) / 2 = 125 down.
    // The tolerance leaves room for rounding and for the shapes of the glyphs.
    EXPECT_NEAR((labels.left + labels.right) / 2, 200, 3);
    EXPECT_NEAR((labels.top + labels.bottom) / 2, 125, 3);
    EXPECT_GT(labels.bottom - labels.top, 15) << "expected two lines of text";

    DrawBandOnScreen(dc.get(), selection, &excluded);
    EXPECT_EQ(CountDifferences(GrabScreen()), 0) << "the second drawing did not restore the screen";
}

TEST_F(SelectionFeedbackTest, BandWithoutExclusionAndBeyondTheScreenRestores)
{
    DisplayDC dc;
    // The first selection fills a 1024 x 768 screen and leaves nothing to hatch, so only border
    // and label can change pixels. The others run past the bottom right and the top left corner.
    const RECT cases[] = {{0, 0, 1024, 768}, {900, 700, 1200, 900}, {-50, -40, 30, 20}};
    for (const RECT& selection : cases) {
        SCOPED_TRACE(testing::Message() << selection.left << "," << selection.top << "," << selection.right << ","
                                        << selection.bottom);
        DrawBandOnScreen(dc.get(), selection, nullptr);
        const ScreenPixels after = GrabScreen();
        EXPECT_GT(CountDifferences(after), 0);
        if (selection.right > 1024) { // nothing to the right of or below a band that leaves the screen
            EXPECT_EQ(after.at(1000, 720), PixelOf(kGround));
        }
        DrawBandOnScreen(dc.get(), selection, nullptr);
        EXPECT_EQ(CountDifferences(GrabScreen()), 0);
    }
}

TEST_F(SelectionFeedbackTest, EmptySelectionOrRectangleDrawsNothing)
{
    DisplayDC dc;
    // The first band has no width, the second no height, and the frame's rectangle has neither.
    DrawBandOnScreen(dc.get(), RECT{50, 50, 50, 80}, nullptr);
    DrawBandOnScreen(dc.get(), RECT{50, 50, 90, 50}, nullptr);
    DrawFrameOnScreen(dc.get(), RECT{0, 0, 0, 0}, nullptr);
    EXPECT_EQ(CountDifferences(GrabScreen()), 0);
}

TEST_F(SelectionFeedbackTest, FrameInvertsTwoPixelsOutsideTheRectangle)
{
    DisplayDC dc;
    DrawFrameOnScreen(dc.get(), RECT{200, 100, 400, 300}, nullptr);
    const ScreenPixels after = GrabScreen();
    // Bars as x, y, width, height; the square at (198, 98) is covered twice.
    const RECT bars[] = {{198, 98, 400, 100}, {198, 98, 200, 300}, {400, 98, 402, 300}, {198, 300, 400, 302}};
    // In reads each bar as left, top, right, bottom. The first two share the 2 x 2 square at x 198
    // to 199, y 98 to 99; its cover is 2, so it is expected to look like the ground. No bar
    // reaches the 2 x 2 square at (400, 300), which stays untouched as well.
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            int cover = 0;
            for (const RECT& bar : bars)
                cover += In(bar, x, y);
            const uint32_t expected = cover % 2 ? kInverted : PixelOf(kGround);
            ASSERT_EQ(after.at(x, y), expected) << x << "," << y;
        }
    }
    DrawFrameOnScreen(dc.get(), RECT{200, 100, 400, 300}, nullptr);
    EXPECT_EQ(CountDifferences(GrabScreen()), 0);
}

TEST_F(SelectionFeedbackTest, FrameOfAMaximisedWindowLiesOnTheScreenEdgeAndSparesTheExclusion)
{
    DisplayDC dc;
    // The rectangle overhangs the 1024 x 768 screen by 4 pixels on each side, so a frame drawn
    // outside it could not be seen. The frame is expected on the outermost two pixels of the
    // screen instead.
    const RECT maximised = {-4, -4, 1028, 772};
    const RECT excluded = {0, 0, 370, 160};
    DrawFrameOnScreen(dc.get(), maximised, &excluded);
    const ScreenPixels after = GrabScreen();
    // The probes come in pairs around each boundary: y = 1 is inverted and y = 2 is not, and x =
    // 1022 is while x = 1021 is not. Along the top edge the exclusion ends at x = 370, so 369 is
    // spared and 370 is drawn.
    const struct {
        int x, y;
        bool inverted;
    } probes[] = {
        {500, 0, true},    {500, 1, true},    {500, 2, false},   {0, 400, true},    {1, 400, true},
        {2, 400, false},   {1022, 400, true}, {1023, 400, true}, {1021, 400, false}, {500, 766, true},
        {500, 767, true},  {500, 765, false}, {100, 0, false},   {0, 100, false},   {369, 1, false},
        {370, 1, true},    {512, 384, false},
    };
    for (const auto& p : probes)
        EXPECT_EQ(after.at(p.x, p.y), p.inverted ? kInverted : PixelOf(kGround)) << p.x << "," << p.y;
    DrawFrameOnScreen(dc.get(), maximised, &excluded);
    EXPECT_EQ(CountDifferences(GrabScreen()), 0);
}
