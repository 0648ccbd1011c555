// The test pattern that `wintool pattern` paints and the harness expects: eight blocks of
// exact colours (4 across, 2 down) under a one-pixel grey grid every 16 pixels. Exact
// colours survive every display depth; the grid shows one-pixel offsets.
#pragma once
#include <windows.h>

namespace kelvora_test {

inline COLORREF PatternColour(int x, int y, int width, int height)
{
    if (x % 16 == 0 || y % 16 == 0)
        return RGB(0x80, 0x80, 0x80);
    static const COLORREF blocks[8] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255), RGB(255, 255, 255),
                                       RGB(0, 0, 0),     RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)};
    const int column = x * 4 / width, row = y * 2 / height;
    return blocks[row * 4 + column];
}

} // namespace kelvora_test
