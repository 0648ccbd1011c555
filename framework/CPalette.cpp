/*
 * Forwards to the GDI palette calls; CreatePalette gives the new handle to the base class, which
 * then owns it.
 */
#include "framework/CPalette.h"

BOOL CPalette::CreatePalette(const LOGPALETTE* palette)
{
    return Attach(::CreatePalette(palette));
}

int CPalette::GetEntryCount() const
{
    // For a palette, GetObject delivers just the number of entries, as a WORD.
    WORD count = 0;
    if (m_hObject == nullptr || !::GetObject(m_hObject, sizeof count, &count))
        return 0;
    return count;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const
{
    return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
}
