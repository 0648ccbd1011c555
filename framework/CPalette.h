// Owner of a GDI logical palette.
#pragma once

#include "framework/CGdiObject.h"

// Adds palette types and calls to the handle ownership of CGdiObject; FromHandle returns the
// owning CPalette or a temporary wrapper that never deletes the handle.
class CPalette : public CGdiObject
{
public:
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    static CPalette* FromHandle(HPALETTE handle) { return FromHandleAs<CPalette>(handle); }

    BOOL CreatePalette(const LOGPALETTE* palette);
    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
};
