// The client-area context of a window (GetDC), released when destroyed. With
// no window it is a context of the whole screen.
#pragma once

#include "framework/CDC.h"

class CClientDC : public CDC
{
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};
