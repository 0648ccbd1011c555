/*
 * Pairs GetDC with ReleaseDC, detaching first so ~CDC has nothing to delete.
 */
#include "framework/CClientDC.h"
#include "framework/CWnd.h"

CClientDC::CClientDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr)
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}
