#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reference decoders that nobody here wrote: giflib, libpng and libjpeg.

struct DecodedGifFrame {
    uint32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> pixels; // indices, top row first
    int delay = -1;              // from the graphic control extension; -1 without one
    bool hasLocalColorMap = false;
};

struct DecodedGif {
    bool ok = false;
    std::string error;
    uint32_t screenWidth = 0, screenHeight = 0;
    std::vector<uint8_t> globalRgb;
    int loopCount = -1; // from NETSCAPE2.0; -1 without one
    std::vector<DecodedGifFrame> frames;
};
DecodedGif DecodeGif(const std::vector<uint8_t>& bytes);

struct DecodedPng {
    bool ok = false;
    std::string error;
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = -1, interlace = -1;
    std::vector<uint8_t> paletteRgb;
    std::vector<std::vector<uint8_t>> rows; // as stored: packed samples
    std::vector<std::string> chunks;        // chunk types in file order
};
DecodedPng DecodePng(const std::vector<uint8_t>& bytes);

struct DecodedJpeg {
    bool ok = false;
    std::string error;
    uint32_t width = 0, height = 0;
    int components = 0;
    bool jfif = false;
    int densityUnit = -1, xDensity = 0, yDensity = 0;
    bool progressive = false;
    int firstLuminanceQuant = 0;
    std::vector<uint8_t> pixels; // RGB or grey, top row first
};
DecodedJpeg DecodeJpeg(const std::vector<uint8_t>& bytes);
