#pragma once
// The numbering of the file outputs over the executors' own name fields:
// m_fullName, m_folder, m_baseName, m_extension, the image count m_count and
// m_firstWritten (whether the session wrote its first image under the plain name).
#include "framework/CString.h"

#include <functional>

// Splits fileName at its last backslash and at the last dot of its file part.
void SplitFileName(const CString& fileName, CString& folder, CString& baseName, CString& extension);

// Writes the session's next image with write(target), counting it, and tells the user
// in a box naming the file when it was not written; the image uses up its number all
// the same. From the second image on the name is numbered (numbers that exist already
// are skipped); at the second image the first file, if the session wrote it, is first
// moved to its number, and a move that fails is told in a box too. Returns write's result.
bool WriteNextImage(const CString& fullName, const CString& folder, const CString& baseName,
                    const CString& extension, int& count, bool& firstWritten,
                    const std::function<bool(const CString& target)>& write);
