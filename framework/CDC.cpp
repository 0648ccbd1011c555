/*
 * Wraps device context calls and keeps track of who deletes the context. An owning CDC takes its
 * handle through Attach and gives it up through Detach, and its destructor deletes what is still
 * held. Wrappers made by FromHandle sit in one map keyed by HDC, where m_temporary keeps their
 * destructor off the context.
 */
#include "framework/CDC.h"

#include <memory>
#include <unordered_map>

namespace
{
std::unordered_map<HDC, std::unique_ptr<CDC>>& TemporaryDCs()
{
    static std::unordered_map<HDC, std::unique_ptr<CDC>> map;
    return map;
}
}

CDC::~CDC()
{
    if (!m_temporary)
        DeleteDC();
}

BOOL CDC::Attach(HDC dc)
{
    if (dc == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = nullptr;
    return dc;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    // Detach empties m_hDC before the deletion, so a second call or the destructor cannot delete
    // the same context again.
    return ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC dc)
{
    if (dc == nullptr)
        return nullptr;
    auto& map = TemporaryDCs();
    auto it = map.find(dc);
    if (it != map.end())
        return it->second.get();
    auto wrapper = std::make_unique<CDC>();
    wrapper->m_hDC = dc;
    wrapper->m_temporary = true;
    CDC* result = wrapper.get();
    map[dc] = std::move(wrapper);
    return result;
}

void CDC::ReleaseTemporary(HDC dc)
{
    // Erasing the entry destroys the wrapper, so pointers that FromHandle returned for this
    // context are invalid afterwards.
    TemporaryDCs().erase(dc);
}

BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* init)
{
    return Attach(::CreateDCA(driver, device, output, init));
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap->m_hObject)));
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush->m_hObject)));
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground)
{
    return CPalette::FromHandle(::SelectPalette(m_hDC, static_cast<HPALETTE>(palette->m_hObject), forceBackground));
}

void CDC::HIMETRICtoDP(LPSIZE size) const
{
    // MulDiv rounds to the nearest pixel: at 96 pixels per inch, 1000 gives 37.8 and so 38.
    // DPtoHIMETRIC turns 38 back into 1005, so a round trip is not exact.
    size->cx = MulDiv(size->cx, GetDeviceCaps(LOGPIXELSX), 2540);
    size->cy = MulDiv(size->cy, GetDeviceCaps(LOGPIXELSY), 2540);
}

void CDC::DPtoHIMETRIC(LPSIZE size) const
{
    size->cx = MulDiv(size->cx, 2540, GetDeviceCaps(LOGPIXELSX));
    size->cy = MulDiv(size->cy, 2540, GetDeviceCaps(LOGPIXELSY));
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    // ETO_OPAQUE with no text paints the rectangle in the background colour, so no brush is
    // needed.
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

CSize CDC::GetTextExtent(const CString& text) const
{
    SIZE size{};
    ::GetTextExtentPoint32A(m_hDC, text, text.GetLength(), &size);
    return CSize(size);
}
