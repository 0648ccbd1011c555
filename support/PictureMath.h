// Placement arithmetic of the picture holder.
#pragma once

#include <windows.h>

// The picture's rectangle centred over the placeholder; the half of a
// negative difference truncates toward zero.
RECT CentreOver(const RECT& placeholder, SIZE picture);
