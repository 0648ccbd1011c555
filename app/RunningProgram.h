// How a second start finds the running program and asks it to show itself: the main
// dialog carries a window property, and a message registered under the program's own
// name asks it for its current window. Neither depends on the title or the version, so
// a copy of another version finds the running one as well.
#pragma once
#include <windows.h>

// The number of the message "show your current window"; the same in every process.
UINT ShowRunningMessage();

// The running program's answer to that message: a number no other window gives by
// chance, so another program's window that carries the same mark is passed over.
constexpr LRESULT kShowRunningAnswer = 0x4B766F72;

// Marks the main dialog as the running program's, or takes the mark off again (before
// the window is destroyed).
void MarkMainWindow(HWND window);
void UnmarkMainWindow(HWND window);

// The marked main dialog of a running program on this desktop, or NULL.
HWND FindMarkedMainWindow();

// Asks each marked window in turn, waiting a moment for each, until one answers as the
// running program: lets it take the foreground and has it show its current window.
// False when no marked window answered so.
bool ShowRunningProgram();
