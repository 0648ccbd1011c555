// The context of a whole window (GetWindowDC), released when destroyed. With
// no window it is a context of the whole screen.
#pragma once

#include "framework/CDC.h"

class CWindowDC : public CDC
{
public:
    explicit CWindowDC(CWnd* window);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
