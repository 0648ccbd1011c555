#include "outputs/NumberingStep.h"

#include "framework/CFile.h"
#include "outputs/NumberedNames.h"

void SplitFileName(const CString& fileName, CString& folder, CString& baseName, CString& extension)
{
    const FileNameParts parts = SplitFileName(std::string(static_cast<LPCSTR>(fileName)));
    folder = parts.folder.c_str();
    baseName = parts.baseName.c_str();
    extension = parts.extension.c_str();
}

CString NextFileName(const CString& fullName, const CString& folder, const CString& baseName,
                     const CString& extension, int& count)
{
    const FileNameParts parts{static_cast<LPCSTR>(folder), static_cast<LPCSTR>(baseName),
                              static_cast<LPCSTR>(extension)};
    const NumberedTarget next = NextNumberedTarget(static_cast<LPCSTR>(fullName), parts, count);
    if (next.moveFirst) {
        // MoveFile renames folders too: a name that is the user's folder fails here as
        // a failed move does, as writing an image to it already did, and is never moved.
        const DWORD attributes = GetFileAttributesA(fullName);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            CFileException::ThrowOsError(ERROR_ACCESS_DENIED);
        CFile::Rename(fullName, next.firstNumbered.c_str());
    }
    ++count;
    return CString(next.target.c_str());
}
