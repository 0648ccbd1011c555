// Plain logic of the main dialog: its title text, the hook's point encoding, the
// place of the icon when the dialog is minimised, and the order of two message times.
#pragma once
#include <windows.h>

#include <string>

// "1, 4" -> "1.4": every blank removed, every comma turned into a point.
std::string ProductVersionForTitle(const char* productVersion);

// The point of a hook mouse notice: x the low and y the high 16 bits of lParam,
// each a signed 16-bit number.
POINT PointFromHookParam(LPARAM lParam);

// Top-left of an icon of iconWidth x iconHeight centred in a client area of
// clientWidth x clientHeight; signed division that drops the remainder.
POINT CentredIconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight);

// Whether the tick `time` comes before `reference` on the system's millisecond clock
// (GetTickCount, GetMessageTime), which wraps every 49.7 days: they are taken to lie
// within 24.8 days of each other.
bool TickBefore(DWORD time, DWORD reference);
