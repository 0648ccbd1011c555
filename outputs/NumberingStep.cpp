#include "outputs/NumberingStep.h"

#include "framework/CFile.h"
#include "outputs/NumberedNames.h"
#include "outputs/WriteFailure.h"

namespace {

bool NameExists(const std::string& name)
{
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

void SplitFileName(const CString& fileName, CString& folder, CString& baseName, CString& extension)
{
    const FileNameParts parts = SplitFileName(std::string(static_cast<LPCSTR>(fileName)));
    folder = parts.folder.c_str();
    baseName = parts.baseName.c_str();
    extension = parts.extension.c_str();
}

bool WriteNextImage(const CString& fullName, const CString& folder, const CString& baseName,
                    const CString& extension, int& count, bool& firstWritten,
                    const std::function<bool(const CString& target)>& write)
{
    const FileNameParts parts{static_cast<LPCSTR>(folder), static_cast<LPCSTR>(baseName),
                              static_cast<LPCSTR>(extension)};
    const NumberedTarget next =
        NextNumberedTarget(static_cast<LPCSTR>(fullName), parts, count, firstWritten, NameExists);
    if (next.moveFirst) {
        // MoveFile never replaces a file. When the move fails, the first file keeps its
        // name and this image is still written under its own number.
        try {
            CFile::Rename(fullName, next.firstNumbered.c_str());
        } catch (CFileException* e) {
            ReportMoveFailure(fullName, next.firstNumbered.c_str(), static_cast<DWORD>(e->m_lOsError));
            e->Delete();
        }
    }
    const bool first = count == 0;
    ++count;
    const CString target(next.target.c_str());
    const bool written = WriteOrReport(target, [&] { return write(target); });
    if (first) firstWritten = written;
    return written;
}
