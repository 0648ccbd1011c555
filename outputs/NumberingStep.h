#pragma once
// The numbering of the file outputs over the executors' own name fields:
// m_fullName, m_folder, m_baseName, m_extension, the image count m_count and
// m_firstFile (the file the session wrote its first image to under the plain name).
#include "framework/CString.h"
#include "outputs/FileWriter.h"

// Splits fileName at its last backslash and at the last dot of its file part.
void SplitFileName(const CString& fileName, CString& folder, CString& baseName, CString& extension);

// Writes the session's next image through write, which writes it into the temporary
// file it is given (see FileWriter.h), counting it, and tells the user in a box naming
// the file when it was not written; the image uses up its number all the same. The first
// image replaces a file of the plain name only once complete. From the second image on
// the name is numbered, and a number that exists, even one taken while the image is
// written, is skipped; at the second image the first file, if it still is the one the
// session wrote, is first moved to its number, and a move that fails is told in a box
// too. Returns whether the image was written.
bool WriteNextImage(const CString& fullName, const CString& folder, const CString& baseName,
                    const CString& extension, int& count, FileIdentity& firstFile,
                    const FileContentWriter& write);
