#pragma once
// The numbering of the file outputs over the executors' own name fields:
// m_fullName, m_folder, m_baseName, m_extension, the image count m_count and
// m_firstFile (the file the session wrote its first image to under the plain name,
// while it waits there for its number).
#include "framework/CString.h"
#include "outputs/FileWriter.h"

// Splits fileName at its last backslash and at the last dot of its file part.
void SplitFileName(const CString& fileName, CString& folder, CString& baseName, CString& extension);

// The session's first file while it waits under the plain name to be moved to its number.
struct WaitingFirstFile {
    FileIdentity identity; // known from its write until it is moved, or is no longer the session's own
    bool refusalTold = false; // the user was told that its move was refused
};

// Writes the session's next image through write, which writes it into the temporary
// file it is given (see FileWriter.h), counting it, and tells the user in a box naming
// the file when it was not written; the image uses up its number all the same. The first
// image replaces a file of the plain name only once complete. From the second image on
// the name is numbered, and a number that exists, even one taken while the image is
// written, is skipped. From the second image on, the first file, while it still is the
// one the session wrote, is first moved to its number, tried once so that the capture
// never waits for it; a move that fails (another program holds the file) is told once in
// a box and tried again at each later image. Another program's file put in its place is
// left under its name, and the user is told so once. Returns whether the image was written.
bool WriteNextImage(const CString& fullName, const CString& folder, const CString& baseName,
                    const CString& extension, int& count, WaitingFirstFile& firstFile,
                    const FileContentWriter& write);

// At the end of a session of several images: moves a first file that still waits to
// its number, waiting a moment for a program that holds it, and when that fails tells
// the user in a box that it keeps its name.
void NumberFirstFileAtEnd(const CString& fullName, const CString& folder, const CString& baseName,
                          const CString& extension, int count, WaitingFirstFile& firstFile);
