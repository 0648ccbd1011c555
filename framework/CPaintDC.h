// The painting context of a window for one WM_PAINT: BeginPaint when made,
// EndPaint when destroyed.
#pragma once

#include "framework/CDC.h"

class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
};
