// How a second start finds the running program and asks it to show itself: the main
// dialog carries a window property, and a message registered under the program's own
// name asks it for its current window. Neither depends on the title or the version, so
// a copy of another version finds the running one as well.
#pragma once
#include <windows.h>

// The number of the message "show your current window"; the same in every process.
UINT ShowRunningMessage();

// Marks the main dialog as the running program's, or takes the mark off again (before
// the window is destroyed).
void MarkMainWindow(HWND window);
void UnmarkMainWindow(HWND window);

// The marked main dialog of a running program on this desktop, or NULL.
HWND FindMarkedMainWindow();

// Lets the running program take the foreground and asks it to show its current window;
// false when no running program was found or it did not answer.
bool ShowRunningProgram();
