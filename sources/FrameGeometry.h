// Geometry of the control source's highlight frame: two pixels just outside a
// window's rectangle, pulled inside at the screen's edges so that it stays visible.
#pragma once
#include <windows.h>

#include <array>

#include "sources/AreaGeometry.h"

// The four bars (top, left, right, bottom) to invert around `rect` on a screen of
// screenWidth x screenHeight pixels.
std::array<BlitRect, 4> FrameBars(const RECT& rect, int screenWidth, int screenHeight);
