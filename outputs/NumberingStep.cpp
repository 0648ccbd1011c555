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
                    const CString& extension, int& count, FileIdentity& firstFile,
                    const FileContentWriter& write)
{
    const FileNameParts parts{static_cast<LPCSTR>(folder), static_cast<LPCSTR>(baseName),
                              static_cast<LPCSTR>(extension)};
    const std::string plain(static_cast<LPCSTR>(fullName));
    const NumberedTarget next = NextNumberedTarget(plain, parts, count, firstFile.known, NameExists);
    const NumberedName nameOf = [&parts](int number) { return MakeNumberedName(parts, number); };
    if (next.moveFirst) {
        // A file that is no longer the session's own (replaced or deleted by another
        // program) is left as it is. When the move fails, the first file keeps its name
        // and this image is still written under its own number.
        std::string movedTo;
        if (MoveToNumberIfSameFile(plain, firstFile, nameOf, next.firstNumber, movedTo) == MoveOutcome::Failed)
            ReportMoveFailure(fullName, next.firstNumbered.c_str(), GetLastError());
    }
    if (count++ == 0) {
        firstFile = FileIdentity();
        return WriteOrReport(fullName, [&] { return WriteReplacing(plain, write, &firstFile); });
    }
    std::string taken;
    return WriteOrReport(next.target.c_str(),
                         [&] { return WriteNumbered(nameOf, next.number, write, taken); });
}
