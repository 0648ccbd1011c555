// Selection feedback drawn straight onto a display device context. Every operation
// is an exclusive-or, so the same call with the same arguments removes what it drew
// and nothing under it has to be saved.
#pragma once
#include <windows.h>

// The area source's band: hatch outside `selection`, a one-pixel border along its
// edges and its size and position as labels in its middle. `excluded` (screen
// pixels, or null) is left out of the hatch and the border; the labels are not
// clipped. An empty selection draws nothing.
void DrawBandOnScreen(HDC screen, const RECT& selection, const RECT* excluded);

// The control source's frame: two pixels just outside `rect`, kept on the screen at
// its edges. `excluded` as above. An empty rectangle draws nothing.
void DrawFrameOnScreen(HDC screen, const RECT& rect, const RECT* excluded);
