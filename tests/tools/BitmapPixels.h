// Bitmap pixels as plain 0x00RRGGBB words, top row first: what tests compare.
// Read and written at 32 bits through the screen DC, so any bitmap depth reads the same.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

namespace kelvora_test {

inline uint32_t PixelOf(COLORREF c)
{
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// A pattern in which every channel varies, so any shift, flip or swapped channel shows.
inline uint32_t GradientPixel(int x, int y)
{
    return (uint32_t((x * 37 + 5) & 0xFF) << 16) | (uint32_t((y * 53 + 9) & 0xFF) << 8) | ((x ^ y) * 29 & 0xFF);
}

inline BITMAPINFOHEADER TopDown32(int width, int height)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    return h;
}

// Every pixel of the bitmap; its size through width and height when asked.
inline std::vector<uint32_t> ReadBitmapPixels(HBITMAP bitmap, int* width = nullptr, int* height = nullptr)
{
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    if (width)
        *width = info.bmWidth;
    if (height)
        *height = info.bmHeight;
    BITMAPINFOHEADER h = TopDown32(info.bmWidth, info.bmHeight);
    std::vector<uint32_t> pixels(size_t(info.bmWidth) * info.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (auto& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

// Sets the bitmap's top width x height pixels; returns the rows written.
inline int WriteBitmapPixels(HBITMAP bitmap, int width, int height, const std::vector<uint32_t>& pixels)
{
    BITMAPINFOHEADER h = TopDown32(width, height);
    HDC screen = GetDC(nullptr);
    const int rows =
        SetDIBits(screen, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return rows;
}

} // namespace kelvora_test
