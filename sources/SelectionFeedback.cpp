/*
 * Paints selection feedback on the screen by exclusive-or. Guard objects restore a selection, free
 * a GDI object or drop the clipping when their scope ends, and their declaration order matters
 * because the last one declared is undone first. The band is drawn in two stages: hatch and border
 * under the caller's exclusion, then the two labels once that clipping is gone. The rectangles and
 * label places come from geometry helpers, and this code measures the texts and paints the result.
 */
#include "sources/SelectionFeedback.h"

#include <string>

#include "sources/AreaGeometry.h"
#include "sources/FrameGeometry.h"

namespace {

const COLORREF kHatchColour = RGB(125, 174, 142);

// Owns a GDI object. Declare it before the ScopedSelect that uses it, since an object must be
// deselected before it is deleted.
class ScopedGdiObject {
public:
    explicit ScopedGdiObject(HGDIOBJ object) : m_object(object) {}
    ~ScopedGdiObject()
    {
        if (m_object)
            DeleteObject(m_object);
    }
    ScopedGdiObject(const ScopedGdiObject&) = delete;
    ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;
    HGDIOBJ get() const { return m_object; }

private:
    HGDIOBJ m_object;
};

// Keeps the object that was selected before and puts it back at the end of the scope.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ~ScopedSelect() { SelectObject(m_dc, m_previous); }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A failed creation leaves a null DC, so get() has to be checked before drawing.
class ScopedMemoryDC {
public:
    explicit ScopedMemoryDC(HDC compatibleWith) : m_dc(CreateCompatibleDC(compatibleWith)) {}
    ~ScopedMemoryDC()
    {
        if (m_dc)
            DeleteDC(m_dc);
    }
    ScopedMemoryDC(const ScopedMemoryDC&) = delete;
    ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
};

// Removes all clipping when it goes, so the next drawing starts unclipped.
class ScopedExclusion {
public:
    ScopedExclusion(HDC dc, const RECT* excluded) : m_dc(dc)
    {
        if (excluded)
            ExcludeClipRect(dc, excluded->left, excluded->top, excluded->right, excluded->bottom);
    }
    ~ScopedExclusion() { SelectClipRgn(m_dc, nullptr); }
    ScopedExclusion(const ScopedExclusion&) = delete;
    ScopedExclusion& operator=(const ScopedExclusion&) = delete;

private:
    HDC m_dc;
};

void Invert(HDC dc, const BlitRect& r, DWORD rop)
{
    PatBlt(dc, r.x, r.y, r.width, r.height, rop);
}

// Glyph pixels become 1 bits in a monochrome bitmap; SRCINVERT then turns them into
// the screen DC's background colour (white by default) XORed with the screen, and
// leaves the 0 bits (its text colour, black) unchanged.
void InvertLabel(HDC screen, HDC memory, const std::string& text, SIZE extent, POINT at)
{
    HBITMAP bits = CreateBitmap(extent.cx, extent.cy, 1, 1, nullptr);
    if (!bits)
        return;
    ScopedGdiObject owner(bits);
    // Destroyed before owner, so the bitmap is no longer selected when it is deleted.
    ScopedSelect selected(memory, bits);
    ExtTextOutA(memory, 0, 0, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    BitBlt(screen, at.x, at.y, extent.cx, extent.cy, memory, 0, 0, SRCINVERT);
}

} // namespace

void DrawBandOnScreen(HDC screen, const RECT& selection, const RECT* excluded)
{
    if (IsRectEmpty(&selection))
        return;
    const int width = GetDeviceCaps(screen, HORZRES);
    const int height = GetDeviceCaps(screen, VERTRES);
    {
        // The clipping ends with this block, before the labels are drawn.
        ScopedExclusion clip(screen, excluded);
        ScopedGdiObject brush(CreateHatchBrush(HS_DIAGCROSS, kHatchColour));
        {
            // PATINVERT paints with the selected brush, so the selection covers the hatch only;
            // DSTINVERT below uses no brush.
            ScopedSelect selected(screen, brush.get());
            for (const BlitRect& part : BandHatchParts(selection, width, height))
                Invert(screen, part, PATINVERT);
        }
        for (const BlitRect& run : BandBorderRuns(selection))
            Invert(screen, run, DSTINVERT);
    }

    const std::string sizeText = BandSizeText(selection);
    const std::string positionText = BandPositionText(selection);
    SIZE sizeExtent = {0, 0}, positionExtent = {0, 0};
    GetTextExtentPoint32A(screen, sizeText.c_str(), static_cast<int>(sizeText.size()), &sizeExtent);
    GetTextExtentPoint32A(screen, positionText.c_str(), static_cast<int>(positionText.size()), &positionExtent);
    // Placement needs both measured sizes, so the texts are measured first.
    const BandLabelPlaces places = BandLabelPositions(selection, sizeExtent, positionExtent);

    ScopedMemoryDC memory(screen);
    // Without a memory DC the hatch and border stay and the labels are left out.
    if (!memory.get())
        return;
    // White on black gives 1 bits for the glyphs and 0 bits around them, as InvertLabel expects.
    SetTextColor(memory.get(), RGB(255, 255, 255));
    SetBkColor(memory.get(), RGB(0, 0, 0));
    InvertLabel(screen, memory.get(), sizeText, sizeExtent, places.sizeText);
    InvertLabel(screen, memory.get(), positionText, positionExtent, places.positionText);
}

void DrawFrameOnScreen(HDC screen, const RECT& rect, const RECT* excluded)
{
    if (IsRectEmpty(&rect))
        return;
    // Lasts until the function returns, so the exclusion covers all four bars.
    ScopedExclusion clip(screen, excluded);
    const int width = GetDeviceCaps(screen, HORZRES);
    const int height = GetDeviceCaps(screen, VERTRES);
    for (const BlitRect& bar : FrameBars(rect, width, height))
        Invert(screen, bar, DSTINVERT);
}
