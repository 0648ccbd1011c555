/*
 * Dispatches this thread's messages until PeekMessage finds none left, without waiting.
 */
#include "sources/MessageQueue.h"

#include <windows.h>

void DrainMessageQueue()
{
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}
