#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 8-bit palette images for the encoder checks and the benchmark, one byte per
// pixel, top row first, made from a fixed seed so every run sees the same bytes.
struct IndexedImage {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> paletteRgb; // 256 * 3

    uint8_t At(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

IndexedImage SolidImage(uint32_t width, uint32_t height, uint8_t value);
IndexedImage NoiseImage(uint32_t width, uint32_t height, uint32_t seed, unsigned distinctValues = 256);
// Each row a different cyclic pattern: many distinct strings, so the LZW table fills many times.
IndexedImage StringsImage(uint32_t width, uint32_t height);
// Desktop-like content: a flat background, windows with title bars and
// borders, lines of glyph-like marks, a gradient band.
IndexedImage ScreenImage(uint32_t width, uint32_t height, uint32_t seed);
// A 256-entry colour palette with distinct colours.
std::vector<uint8_t> TestPalette();
