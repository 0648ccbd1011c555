/*
 * Generates the indexed images the encoder tests feed in, from flat colour to noise. Each
 * generator starts from Blank, which sets the size, the zeroed pixels and the shared palette, then
 * overwrites pixels directly or through Fill. Randomness comes from a local Lcg, so equal
 * arguments give equal bytes, and adding or reordering draws changes everything drawn later.
 */
#include "TestImages.h"

namespace {

// The state wraps modulo 2^32 by unsigned arithmetic. Next drops the low 8 bits, the least random
// in such a generator, and returns 24 bits. Below needs a nonzero n.
struct Lcg {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }
};

IndexedImage Blank(const std::string& name, uint32_t width, uint32_t height)
{
    IndexedImage image;
    image.name = name;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, 0);
    image.paletteRgb = TestPalette();
    return image;
}

// Clips at the right and bottom edges of the image, so a rectangle may reach past them.
void Fill(IndexedImage& image, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, uint8_t value)
{
    for (uint32_t y = y0; y < y0 + h && y < image.height; ++y)
        for (uint32_t x = x0; x < x0 + w && x < image.width; ++x)
            image.pixels[static_cast<size_t>(y) * image.width + x] = value;
}

} // namespace

std::vector<uint8_t> TestPalette()
{
    std::vector<uint8_t> rgb(768);
    for (unsigned i = 0; i < 256; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(i);
        rgb[3 * i + 1] = static_cast<uint8_t>(255 - i);
        // Entry 10 is (10, 245, 114), since 370 & 0xFF is 114. Red alone already makes the entries
        // distinct.
        rgb[3 * i + 2] = static_cast<uint8_t>((i * 37) & 0xFF);
    }
    return rgb;
}

IndexedImage SolidImage(uint32_t width, uint32_t height, uint8_t value)
{
    IndexedImage image = Blank("solid", width, height);
    Fill(image, 0, 0, width, height, value);
    return image;
}

// distinctValues must be 1 to 256: zero would divide by zero, and larger values would not fit a
// byte.
IndexedImage NoiseImage(uint32_t width, uint32_t height, uint32_t seed, unsigned distinctValues)
{
    IndexedImage image = Blank("noise", width, height);
    Lcg rng{seed};
    for (uint8_t& p : image.pixels)
        p = static_cast<uint8_t>(rng.Below(distinctValues));
    return image;
}

IndexedImage StringsImage(uint32_t width, uint32_t height)
{
    IndexedImage image = Blank("strings", width, height);
    for (uint32_t y = 0; y < height; ++y) {
        // Periods run from 2 to 62. Row 0 repeats 0, 7 and row 1 repeats 1, 8, 15; larger sums
        // wrap at 256.
        uint32_t period = 2 + y % 61;
        for (uint32_t x = 0; x < width; ++x)
            image.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((x % period) * 7 + y);
    }
    return image;
}

IndexedImage ScreenImage(uint32_t width, uint32_t height, uint32_t seed)
{
    IndexedImage image = Blank("screen", width, height);
    Lcg rng{seed};
    Fill(image, 0, 0, width, height, 17);
    // Task bar.
    Fill(image, 0, height - height / 24, width, height / 24, 200);
    for (int w = 0; w < 7; ++w) {
        // A window is smaller than 1/5 + 1/3 of the image, so the position ranges below stay above
        // zero. Width and height must be at least 3 for these draws.
        uint32_t ww = width / 5 + rng.Below(width / 3);
        uint32_t wh = height / 5 + rng.Below(height / 3);
        uint32_t wx = rng.Below(width - ww);
        uint32_t wy = rng.Below(height - wh);
        uint8_t face = static_cast<uint8_t>(180 + w);
        Fill(image, wx, wy, ww, wh, 0);                      // border
        Fill(image, wx + 1, wy + 1, ww - 2, wh - 2, face);   // client
        Fill(image, wx + 1, wy + 1, ww - 2, 18, static_cast<uint8_t>(40 + w)); // title bar
        // Lines of glyph-like marks.
        for (uint32_t ty = wy + 26; ty + 12 < wy + wh; ty += 15) {
            for (uint32_t tx = wx + 6; tx + 8 < wx + ww; tx += 7) {
                if (rng.Below(9) == 0) {
                    // Together with the loop's own step this moves on 14 pixels.
                    tx += 7; // a space
                    continue;
                }
                uint32_t glyph = rng.Next();
                // The 50 cells of a 5 by 10 mark reuse 23 random bits. The loop bounds above keep
                // the mark inside its window.
                for (uint32_t gy = 0; gy < 10; ++gy)
                    for (uint32_t gx = 0; gx < 5; ++gx)
                        if ((glyph >> ((gy * 5 + gx) % 23)) & 1)
                            image.pixels[static_cast<size_t>(ty + gy) * width + tx + gx] = 1;
            }
        }
    }
    // A gradient band, as in a title bar or a picture.
    for (uint32_t y = 0; y < 40 && y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(64 + x * 64 / width);
    return image;
}
