// A cursor that is easy to find in a capture: its only opaque pixels are a black 4x4
// square at its top left. The caller destroys it (DestroyCursor).
#pragma once
#include <windows.h>

#include <vector>

namespace kelvora_test {

inline HCURSOR SquareCursor(int hotX, int hotY)
{
    const int cx = GetSystemMetrics(SM_CXCURSOR), cy = GetSystemMetrics(SM_CYCURSOR);
    std::vector<BYTE> andMask(size_t(cx / 8) * cy, 0xFF), xorMask(size_t(cx / 8) * cy, 0x00);
    for (int y = 0; y < 4; ++y) andMask[size_t(y) * (cx / 8)] = 0x0F;
    return CreateCursor(GetModuleHandle(nullptr), hotX, hotY, cx, cy, andMask.data(), xorMask.data());
}

} // namespace kelvora_test
