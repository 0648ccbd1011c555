#include "outputs/NumberingStep.h"

#include "framework/CFile.h"
#include "outputs/NumberedNames.h"
#include "outputs/WriteFailure.h"

namespace {

bool NameExists(const std::string& name)
{
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

FileNameParts PartsOf(const CString& folder, const CString& baseName, const CString& extension)
{
    return {static_cast<LPCSTR>(folder), static_cast<LPCSTR>(baseName), static_cast<LPCSTR>(extension)};
}

// Moves the waiting first file to the first free number from `number` on. A file that is
// no longer the session's own is left as it is and waits no more: one another program
// put at the name is told of, as it keeps the name. A refused move leaves it waiting: the
// user is told once while the session goes on, and again when the session ends without
// having moved it; only that last try waits a moment for a program that holds it.
void MoveWaitingFirstFile(const CString& fullName, const FileNameParts& parts, int number,
                          const std::string& numbered, WaitingFirstFile& firstFile, bool lastTry)
{
    const NumberedName nameOf = [&parts](int n) { return MakeNumberedName(parts, n); };
    std::string movedTo;
    const MoveOutcome outcome = MoveToNumberIfSameFile(static_cast<LPCSTR>(fullName), firstFile.identity, nameOf,
                                                       number, movedTo, lastTry ? IfHeld::WaitAMoment : IfHeld::TryOnce);
    if (outcome != MoveOutcome::Failed) {
        firstFile = WaitingFirstFile();
        if (outcome == MoveOutcome::NotTheSameFile) ReportFileNotTheSessions(fullName);
        return;
    }
    const DWORD error = GetLastError();
    if (lastTry) {
        firstFile = WaitingFirstFile();
        ReportMoveFailure(fullName, numbered.c_str(), error);
    } else if (!firstFile.refusalTold) {
        firstFile.refusalTold = true;
        ReportMoveDeferred(fullName, numbered.c_str(), error);
    }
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
                    const CString& extension, int& count, WaitingFirstFile& firstFile,
                    const FileContentWriter& write)
{
    const FileNameParts parts = PartsOf(folder, baseName, extension);
    const std::string plain(static_cast<LPCSTR>(fullName));
    const NumberedTarget next = NextNumberedTarget(plain, parts, count, firstFile.identity.known, NameExists);
    const NumberedName nameOf = [&parts](int number) { return MakeNumberedName(parts, number); };
    // When the move fails, this image is still written under its own number.
    if (next.moveFirst)
        MoveWaitingFirstFile(fullName, parts, next.firstNumber, next.firstNumbered, firstFile, false);
    if (count++ == 0) {
        firstFile = WaitingFirstFile();
        return WriteOrReport(fullName, [&] { return WriteReplacing(plain, write, &firstFile.identity); });
    }
    std::string taken;
    return WriteOrReport(next.target.c_str(),
                         [&] { return WriteNumbered(nameOf, next.number, write, taken); });
}

void NumberFirstFileAtEnd(const CString& fullName, const CString& folder, const CString& baseName,
                          const CString& extension, int count, WaitingFirstFile& firstFile)
{
    // A session of one image keeps the plain name.
    if (count < 2 || !firstFile.identity.known)
        return;
    const FileNameParts parts = PartsOf(folder, baseName, extension);
    const int number = FirstFreeNumber(parts, 1, NameExists);
    MoveWaitingFirstFile(fullName, parts, number, MakeNumberedName(parts, number), firstFile, true);
}
