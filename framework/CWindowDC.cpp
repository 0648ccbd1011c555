/*
 * Pairs GetWindowDC on construction with ReleaseDC on destruction, using the stored window handle.
 */
#include "framework/CWindowDC.h"
#include "framework/CWnd.h"

CWindowDC::CWindowDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr)
{
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}
