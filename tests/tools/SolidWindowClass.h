// A window class whose windows show one solid colour, registered while the object
// lives: the class brush paints the background, so every pixel is predictable.
#pragma once
#include <windows.h>

namespace kelvora_test {

class SolidWindowClass {
public:
    SolidWindowClass(const char* name, COLORREF colour) : m_name(name), m_brush(CreateSolidBrush(colour))
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = m_brush;
        wc.lpszClassName = name;
        m_registered = RegisterClassA(&wc) != 0;
    }
    // Destroy the class's windows first: a class with windows cannot be unregistered.
    ~SolidWindowClass()
    {
        if (m_registered)
            UnregisterClassA(m_name, GetModuleHandleA(nullptr));
        DeleteObject(m_brush);
    }
    SolidWindowClass(const SolidWindowClass&) = delete;
    SolidWindowClass& operator=(const SolidWindowClass&) = delete;

    bool registered() const { return m_registered; }
    const char* name() const { return m_name; }

private:
    const char* m_name;
    HBRUSH m_brush;
    bool m_registered = false;
};

} // namespace kelvora_test
