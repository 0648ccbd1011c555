#pragma once
// How the outputs tell the user that a captured image did not reach its place: the
// framework's stop box, as for a failed file operation, naming the place and giving
// the system's reason. Shown once for each image that was not written; the session
// goes on.
#include <windows.h>

#include "framework/CString.h"

#include <functional>

// Runs write, which writes one image to fileName and returns whether it did; when it
// did not, tells the user with the system's reason for the failure. Returns write's result.
bool WriteOrReport(LPCSTR fileName, const std::function<bool()>& write);

// Runs write, which writes the recording to the file it is given and returns whether it
// did, until it is written or the user gives it up: each failure shows a stop box with the
// system's reason that offers to write it to the same file again (Yes, the default), to
// save it under another name, which chooseName asks for (No; when the user chooses none
// the same box comes again), or to give it up (Cancel). Returns whether it was written;
// fileName is then the name it was written under.
bool WriteOrOfferRetry(CString& fileName, const std::function<bool(LPCSTR)>& write,
                       const std::function<bool(CString&)>& chooseName);

// Tells the user that count captures were left out of the animation for lack of memory.
void ReportFramesLeftOut(int count);

// The session's first file could not be moved to its numbered name yet (error: the
// system's code); the move is tried again at each capture and at the session's end.
void ReportMoveDeferred(LPCSTR fileName, LPCSTR numberedName, DWORD error);

// The session ends and its first file still could not be moved to its numbered name
// (error: the system's code); it keeps its name.
void ReportMoveFailure(LPCSTR fileName, LPCSTR numberedName, DWORD error);

// The session's first file is no longer the one it wrote (another program put its own
// file at the name): that file keeps its name, and a later session would replace it.
void ReportFileNotTheSessions(LPCSTR fileName);

// The clipboard's counterpart (error: GetLastError's code, 0 when unknown); the
// clipboard then holds what it held before.
void ReportClipboardWriteFailure(DWORD error);

// The clipboard was emptied for the image and then refused it (error: GetLastError's
// code); the clipboard is then empty.
void ReportClipboardPlaceFailure(DWORD error);
