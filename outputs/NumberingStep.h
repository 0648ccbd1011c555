#pragma once
// The numbering of the file outputs over the executors' own name fields:
// m_fullName, m_folder, m_baseName, m_extension and the image count m_count.
#include "framework/CString.h"

// Splits fileName at its last backslash and at the last dot of its file part.
void SplitFileName(const CString& fileName, CString& folder, CString& baseName, CString& extension);

// The name for the session's next image, counting it. At the second image the
// first file is moved to its numbered name (base0001.ext) first; when that move
// fails, or the plain name is a folder (which is never moved), the class library's
// CFileException* passes through and count is unchanged.
CString NextFileName(const CString& fullName, const CString& folder, const CString& baseName,
                     const CString& extension, int& count);
