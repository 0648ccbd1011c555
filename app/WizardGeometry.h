// Geometry of the wizard container: its four screen corners, the order in which it
// tries them, and the overlap test. Plain integer arithmetic in screen pixels, so
// that it can be checked without a window.
#pragma once
#include <windows.h>

#include <array>

// Corner indexes: 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right.
using CornerRects = std::array<RECT, 4>;

// The corners for a window standing at `window`, flush with the edges of a screen
// of screenWidth x screenHeight pixels (caption and edges included, no margin).
CornerRects ComputeCornerRects(const RECT& window, int screenWidth, int screenHeight);

// True when the two rectangles share at least one pixel; rectangles that touch only
// along an edge or at a corner, and empty rectangles, do not overlap.
bool RectsOverlap(const RECT& a, const RECT& b);

// True when the point lies on the rectangle; the right and bottom edges are outside.
bool PointOnRect(const RECT& rect, POINT pt);

// i mod 4 for the corner number i (0 or more).
int CornerIndex(int i);

// Where a hidden container comes back: the current corner first, then backwards
// (current, current - 1, ...); a container that never moved (current -1) tries
// 3, 2, 1, 0. Returns the first corner clear of `avoid`, or -1 when all overlap.
int ReturnCorner(const CornerRects& corners, int current, const RECT& avoid);

// Where a visible container escapes to: current + 1, current + 2, current + 3 and the
// current corner last; a container that never moved tries 0, 1, 2, 3. Returns the
// first corner clear of `avoid`, or -1 when all overlap.
int EscapeCorner(const CornerRects& corners, int current, const RECT& avoid);
