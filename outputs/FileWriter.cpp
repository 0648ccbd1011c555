#include "outputs/FileWriter.h"

#include "framework/AnsiText.h"
#include "outputs/NumberedNames.h"

#include <winternl.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Keeps the thread's last error across clean-up calls that would change it.
class KeptError {
public:
    KeptError() : m_error(GetLastError()) {}
    ~KeptError() { SetLastError(m_error); }
    KeptError(const KeptError&) = delete;
    KeptError& operator=(const KeptError&) = delete;

private:
    DWORD m_error;
};

// The name of the temporary file `serial` of this process for target: in the folder
// the target is in, as the target reaches it (a drive's current folder too). The
// system's ANSI calls take names of up to MAX_PATH - 1 characters: where the folder
// leaves less room than the usual name needs, the name is "~" and the last hex digits
// of the serial that fit ("~3f", or "~" alone), so that it still reads as the program's.
std::string TemporaryName(const std::string& target, unsigned long serial)
{
    const size_t longest = MAX_PATH - 1;
    const std::string folder = SplitFileName(target).folder;
    char leaf[48];
    std::snprintf(leaf, sizeof leaf, "~kvr%lx-%lx.tmp", GetCurrentProcessId(), serial);
    if (PathInFolder(folder, leaf).size() <= longest) return PathInFolder(folder, leaf);
    std::snprintf(leaf, sizeof leaf, "%lx", serial);
    std::string digits = leaf;
    const size_t beforeLeaf = PathInFolder(folder, "").size();
    const size_t room = beforeLeaf < longest ? longest - beforeLeaf : 1;
    if (digits.size() > room - 1) digits.erase(0, digits.size() - (room - 1));
    return PathInFolder(folder, "~" + digits);
}

// target made whole as the system's ANSI calls make it (a drive's current folder, "..",
// trailing dots and spaces); empty when it cannot be.
std::wstring FullName(const std::string& target)
{
    const std::wstring wide = WideFromAnsi(target.c_str());
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::wstring();
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(wide.c_str(), size, &full[0], nullptr);
    if (size == 0 || size >= full.size()) return std::wstring();
    full.resize(size);
    return full;
}

// The name the system's native calls know target by: "\??\C:\folder\leaf", or
// "\??\UNC\server\share\leaf" (see FullName); empty when it cannot be.
std::wstring NativeName(const std::string& target)
{
    const std::wstring full = FullName(target);
    if (full.empty()) return std::wstring();
    if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0)
        return L"\\??\\" + full.substr(4);
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\??\\UNC\\" + full.substr(2);
    return L"\\??\\" + full;
}

// The native calls give a file a name past MAX_PATH where the ANSI calls would refuse it:
// such a name is refused here as they refuse it.
bool RefuseNameTooLong(const std::string& target)
{
    if (FitsTheSystemsNames(target)) return false;
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return true;
}

// Sets information of an open file through the system's native call (there since the
// first NT, so on both targets' oldest systems); false with the reason in GetLastError.
bool SetFileInformation(HANDLE file, void* information, ULONG size, FILE_INFORMATION_CLASS kind)
{
    IO_STATUS_BLOCK status{};
    const NTSTATUS result = NtSetInformationFile(file, &status, information, size, kind);
    if (NT_SUCCESS(result)) return true;
    SetLastError(RtlNtStatusToDosError(result));
    return false;
}

// Gives the open file the name `native` (see NativeName), replacing a file there when
// replace is set, else failing with "already exists".
bool RenameOpenFile(HANDLE file, const std::wstring& native, bool replace)
{
    const ULONG nameBytes = ULONG(native.size() * sizeof(wchar_t));
    std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFORMATION, FileName) + nameBytes + sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
    rename->ReplaceIfExists = replace;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = nameBytes;
    std::memcpy(rename->FileName, native.data(), nameBytes);
    return SetFileInformation(file, rename, ULONG(buffer.size()), FileRenameInformation);
}

// Marks the open file to be deleted when its last handle is closed.
bool DeleteOnClose(HANDLE file)
{
    FILE_DISPOSITION_INFORMATION disposition{};
    disposition.DoDeleteFile = TRUE;
    return SetFileInformation(file, &disposition, sizeof disposition, FileDispositionInformation);
}

bool NameExistsError(DWORD error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

// How the system refuses a file that another program has open.
bool HeldError(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

// Virus scanners, sync clients and indexers open each new file for a moment: a file
// they hold is tried again for about a second before it counts as a failure.
constexpr DWORD kHeldRetryMs = 1000;
constexpr DWORD kHeldRetryWaitMs = 50;

// Tries attempt (a system call that sets the last error when it fails) until it works,
// fails for another reason than a held file, or patienceMs are up.
template <typename Attempt>
bool RetryWhileHeld(Attempt attempt, DWORD patienceMs = kHeldRetryMs)
{
    const DWORD start = GetTickCount();
    while (!attempt()) {
        if (!HeldError(GetLastError()) || GetTickCount() - start >= patienceMs) return false;
        Sleep(kHeldRetryWaitMs);
    }
    return true;
}

constexpr int kTemporaryNameAttempts = 1000;

// A file being written under a temporary name beside its target; removed again unless
// it was put in place. Virus scanners, sync clients and indexers open each new file the
// moment its writer lets go of it: it stays open, shared with nobody, from its creation
// until it has been renamed, or marked for deletion, through its own handle, so that
// none of them ever holds it under its temporary name.
class TemporaryFile {
public:
    // Created here (never an existing file), so that the system's reason is the
    // folder's own when it cannot be: "Path not found." for a missing folder.
    explicit TemporaryFile(const std::string& target)
    {
        static LONG counter = 0;
        // Names are seldom taken, but where the folder leaves room for a letter or two
        // only, all of them may be: then the system's "File exists." is the reason.
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            const std::string name = TemporaryName(target, static_cast<unsigned long>(InterlockedIncrement(&counter)));
            m_file = CreateFileA(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
            if (m_file != INVALID_HANDLE_VALUE) {
                m_name = name;
                return;
            }
            if (!NameExistsError(GetLastError())) return;
        }
        SetLastError(ERROR_FILE_EXISTS);
    }
    ~TemporaryFile()
    {
        if (m_name.empty()) return;
        KeptError kept;
        if (DeleteOnClose(m_file)) {
            Close();
            return;
        }
        // Removed by name where the system cannot mark it.
        Close();
        RetryWhileHeld([this] { return DeleteFileA(m_name.c_str()); });
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Made() const { return !m_name.empty(); }
    // Writes it through write; with flushToDisk its data is on the disk first, so that a
    // crash just after it replaced a file cannot leave an empty one.
    bool Write(const FileContentWriter& write, bool flushToDisk)
    {
        SetLastError(ERROR_SUCCESS);
        return write(m_file) && (!flushToDisk || FlushFileBuffers(m_file));
    }
    // Gives it the name target, replacing a file there only with replace, and closes it.
    // A program that holds the file at target is waited for a moment.
    bool MoveTo(const std::string& target, bool replace)
    {
        if (RefuseNameTooLong(target)) return false;
        const std::wstring native = NativeName(target);
        if (native.empty()) return false;
        if (!RetryWhileHeld([&] {
                // A read-only file is not replaced: Windows refuses it with "Access
                // denied.", where Wine's rename through a handle would replace it.
                const DWORD attributes = GetFileAttributesA(target.c_str());
                if (replace && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
                    SetLastError(ERROR_ACCESS_DENIED);
                    return false;
                }
                return RenameOpenFile(m_file, native, replace);
            }))
            return false;
        m_name.clear();
        Close();
        return true;
    }

private:
    bool Close()
    {
        if (m_file == INVALID_HANDLE_VALUE) return true;
        const bool closed = CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
        return closed;
    }

    std::string m_name;
    HANDLE m_file = INVALID_HANDLE_VALUE;
};

// The system refuses to replace a file that another program holds open with "Access
// denied."; opening it as the replacement would tells the user the real reason.
void ExplainRefusedReplace(const std::string& target)
{
    if (GetLastError() != ERROR_ACCESS_DENIED) return;
    HANDLE file = CreateFileA(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool held = file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    SetLastError(held ? ERROR_SHARING_VIOLATION : ERROR_ACCESS_DENIED);
}

} // namespace

bool FitsTheSystemsNames(const std::string& name)
{
    const std::wstring full = FullName(name);
    return !full.empty() && full.size() <= MAX_PATH - 1;
}

bool operator==(const FileIdentity& a, const FileIdentity& b)
{
    return a.known && b.known && a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

FileIdentity IdentifyFile(const std::string& name)
{
    FileIdentity identity;
    // No access to the data: a file another program holds without sharing is looked at all the same.
    HANDLE file = CreateFileA(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return identity;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file, &info)) {
        identity.known = true;
        identity.volume = info.dwVolumeSerialNumber;
        identity.indexHigh = info.nFileIndexHigh;
        identity.indexLow = info.nFileIndexLow;
    }
    KeptError kept;
    CloseHandle(file);
    return identity;
}

bool WriteReplacing(const std::string& target, const FileContentWriter& write, FileIdentity* identity)
{
    TemporaryFile file(target);
    if (!file.Made() || !file.Write(write, true)) return false;
    if (!file.MoveTo(target, true)) {
        ExplainRefusedReplace(target);
        return false;
    }
    if (identity) *identity = IdentifyFile(target);
    return true;
}

bool WriteNumbered(const NumberedName& nameOf, int from, const FileContentWriter& write, std::string& taken)
{
    TemporaryFile file(nameOf(from));
    // A numbered name replaces nothing: its data need not be on the disk before the move.
    if (!file.Made() || !file.Write(write, false)) return false;
    for (int number = from;; ++number) {
        if (file.MoveTo(nameOf(number), false)) {
            taken = nameOf(number);
            return true;
        }
        if (!NameExistsError(GetLastError())) return false;
    }
}

MoveOutcome MoveToNumberIfSameFile(const std::string& name, const FileIdentity& identity,
                                   const NumberedName& nameOf, int from, std::string& movedTo, IfHeld ifHeld)
{
    const FileIdentity now = IdentifyFile(name);
    if (!now.known) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? MoveOutcome::Gone
                                                                               : MoveOutcome::Failed;
    }
    if (!(now == identity)) return MoveOutcome::NotTheSameFile;
    const DWORD patienceMs = ifHeld == IfHeld::WaitAMoment ? kHeldRetryMs : 0;
    for (int number = from;; ++number) {
        const std::string numbered = nameOf(number);
        if (RefuseNameTooLong(numbered)) return MoveOutcome::Failed;
        if (RetryWhileHeld([&] { return MoveFileExA(name.c_str(), numbered.c_str(), MOVEFILE_WRITE_THROUGH); },
                           patienceMs)) {
            movedTo = numbered;
            return MoveOutcome::Moved;
        }
        if (!NameExistsError(GetLastError())) return MoveOutcome::Failed;
    }
}
