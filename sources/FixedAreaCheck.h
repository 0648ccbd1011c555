#pragma once
// Whether an area the area page fixes covers any of the screen. With both its
// starting position and its dimensions fixed the area is copied at once, and a copy
// of nothing would give no picture and no word; a fixed width or height of 0 gives
// an empty area wherever the user drags it.
#include <string>

struct FixedArea {
    bool fixedPosition;
    bool fixedDimensions;
    int x;
    int y;
    int width;
    int height;
};

enum class FixedAreaFault {
    None,
    NoSize,    // a fixed width or height of 0; with a fixed position too, below 0 as well
    OffScreen, // fixed position and dimensions with no pixel on the screen
};

// The screen is the primary one, screenWidth x screenHeight pixels from (0, 0).
FixedAreaFault CheckFixedArea(const FixedArea& area, int screenWidth, int screenHeight);

// The text of the box that refuses the area, saying why; empty for an area that is taken.
std::string FixedAreaRefusal(const FixedArea& area, int screenWidth, int screenHeight);
