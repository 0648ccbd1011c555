/*
 * Centres a picture on a placeholder without scaling it.
 */
#include "support/PictureMath.h"

RECT CentreOver(const RECT& placeholder, SIZE picture)
{
    RECT placed;
    // Left 10, width 100 and a 51-pixel picture give 10 + 49 / 2 = 34.
    placed.left = placeholder.left + (placeholder.right - placeholder.left - picture.cx) / 2;
    placed.top = placeholder.top + (placeholder.bottom - placeholder.top - picture.cy) / 2;
    placed.right = placed.left + picture.cx;
    placed.bottom = placed.top + picture.cy;
    return placed;
}
