#include "sources/FixedAreaCheck.h"

FixedAreaFault CheckFixedArea(const FixedArea& area, int screenWidth, int screenHeight)
{
    if (!area.fixedDimensions)
        return FixedAreaFault::None;
    if (area.width == 0 || area.height == 0)
        return FixedAreaFault::NoSize;
    // Without a fixed position the drag puts a negative size the right way round.
    if (!area.fixedPosition)
        return FixedAreaFault::None;
    // The copy takes the area from its starting point as it stands.
    if (area.width < 0 || area.height < 0)
        return FixedAreaFault::NoSize;
    // In 64 bits, so that the sum cannot overflow.
    const long long right = static_cast<long long>(area.x) + area.width;
    const long long bottom = static_cast<long long>(area.y) + area.height;
    if (area.x >= screenWidth || area.y >= screenHeight || right <= 0 || bottom <= 0)
        return FixedAreaFault::OffScreen;
    return FixedAreaFault::None;
}

std::string FixedAreaRefusal(const FixedArea& area, int screenWidth, int screenHeight)
{
    switch (CheckFixedArea(area, screenWidth, screenHeight)) {
    case FixedAreaFault::NoSize:
        return "The area has no width or height. Please enter a width and a height of at least 1.";
    case FixedAreaFault::OffScreen:
        return "The area lies outside the " + std::to_string(screenWidth) + " x " + std::to_string(screenHeight)
               + " screen. Please enter a position and dimensions that reach onto it.";
    default:
        return std::string();
    }
}
