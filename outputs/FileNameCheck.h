#pragma once
// Whether a typed file name names a file of its own. The system takes some names
// for something else: a device (NUL swallows the image, COM1 sends it to a serial
// port), a folder, a stream inside a file, or nothing at all; such a name would
// save nothing, or save somewhere the user does not look.
#include "framework/CString.h"

#include <string>

class CDataExchange;

enum class FileNameFault {
    None,
    Blank,      // nothing but blanks after the last folder, or nothing at all
    NoFilePart, // a folder: the name ends in a separator, or in dots
    DeviceName, // CON, PRN, AUX, NUL, COM1-COM9 or LPT1-LPT9 (also with a superscript 1 to 3),
                // CONIN$ or CONOUT$, with or without an extension
    Stream,     // a stream after the file name ("shot.bmp:thumb"): a file cannot be moved into one
};

// Reads the name as text of the ANSI code page, as the system takes it: trailing
// dots and spaces dropped, backslash and forward slash separating folders.
FileNameFault CheckFileName(const std::string& name);
// The same for text of the given code page.
FileNameFault CheckFileNameInCodePage(const std::string& name, unsigned codePage);

// The device the name's file part stands for ("CON", "COM1"); empty for a file.
std::string DeviceOfFileName(const std::string& name);

// The text of the box that refuses the name, naming it and the problem; empty for
// a name that is taken (a blank one is an empty name, the caller's own case). For a
// session of several images (numbered) a name whose numbered names (four digits more)
// would be longer than the system takes is refused too.
std::string FileNameRefusal(const std::string& name, bool numbered = false);

// DDX_Text for a file-name field: out of the control, a name that names a device, a
// folder or a stream, or that is too long for the numbered names of a session of
// several images, also fails the exchange at the control, after a stop box captioned
// "Error" with its refusal; the field keeps its value.
void DDX_FileName(CDataExchange* dx, int id, CString& value, bool numbered = false);
