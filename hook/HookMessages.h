// Private window messages of the hook library and of the capture session. The numbers
// are fixed: the hook posts them from other processes to the program's windows.
#pragma once
#include <windows.h>

const UINT WM_HOOK_MOUSEMOVE = 0x465;  // wParam window under the pointer, lParam screen x | y << 16
const UINT WM_HOOK_BUTTONUP = 0x466;   // left or right button released; as WM_HOOK_MOUSEMOVE
const UINT WM_HOOK_BUTTONDOWN = 0x467; // left or right button pressed; as WM_HOOK_MOUSEMOVE
const UINT WM_HOOK_KEY = 0x468;        // key released in key-entry mode: wParam vk, lParam flags
const UINT WM_CAPTURE_NOW = 0x469;     // take one capture now
const UINT WM_STOP_SESSION = 0x46A;    // end the capture session

// The name of one of the messages above, for test and trace output; nullptr otherwise.
inline const char* HookMessageName(UINT msg)
{
    switch (msg) {
    case WM_HOOK_MOUSEMOVE: return "WM_HOOK_MOUSEMOVE";
    case WM_HOOK_BUTTONUP: return "WM_HOOK_BUTTONUP";
    case WM_HOOK_BUTTONDOWN: return "WM_HOOK_BUTTONDOWN";
    case WM_HOOK_KEY: return "WM_HOOK_KEY";
    case WM_CAPTURE_NOW: return "WM_CAPTURE_NOW";
    case WM_STOP_SESSION: return "WM_STOP_SESSION";
    default: return nullptr;
    }
}
