#include "outputs/FileWriter.h"

#include "outputs/NumberedNames.h"

#include <cstdio>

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
// leaves less room than the usual name needs, the name is "~<serial>", cut to its last
// characters where even that does not fit.
std::string TemporaryName(const std::string& target, unsigned long serial)
{
    const size_t longest = MAX_PATH - 1;
    const std::string folder = SplitFileName(target).folder;
    char leaf[48];
    std::snprintf(leaf, sizeof leaf, "~kvr%lx-%lx.tmp", GetCurrentProcessId(), serial);
    if (PathInFolder(folder, leaf).size() <= longest) return PathInFolder(folder, leaf);
    std::snprintf(leaf, sizeof leaf, "~%lx", serial);
    std::string shortLeaf = leaf;
    const size_t beforeLeaf = PathInFolder(folder, "").size();
    if (beforeLeaf < longest && shortLeaf.size() > longest - beforeLeaf)
        shortLeaf.erase(0, shortLeaf.size() - (longest - beforeLeaf));
    return PathInFolder(folder, shortLeaf);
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
// fails for another reason than a held file, or the time is up.
template <typename Attempt>
bool RetryWhileHeld(Attempt attempt)
{
    const DWORD start = GetTickCount();
    while (!attempt()) {
        if (!HeldError(GetLastError()) || GetTickCount() - start >= kHeldRetryMs) return false;
        Sleep(kHeldRetryWaitMs);
    }
    return true;
}

constexpr int kTemporaryNameAttempts = 1000;

// A file being written under a temporary name beside its target; removed again unless
// it was put in place.
class TemporaryFile {
public:
    // Created here (never an existing file), so that the system's reason is the
    // folder's own when it cannot be: "Path not found." for a missing folder. It stays
    // open, shared with nobody, until it is complete.
    explicit TemporaryFile(const std::string& target)
    {
        static LONG counter = 0;
        // Names are seldom taken, but where the folder leaves room for a letter or two
        // only, all of them may be: then the system's "File exists." is the reason.
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            const std::string name = TemporaryName(target, static_cast<unsigned long>(InterlockedIncrement(&counter)));
            m_file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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
        Close();
        RetryWhileHeld([this] { return DeleteFileA(m_name.c_str()); });
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Made() const { return !m_name.empty(); }
    // Writes it through write and closes it; with flushToDisk its data is on the disk
    // first, so that a crash just after it replaced a file cannot leave an empty one.
    bool Write(const FileContentWriter& write, bool flushToDisk)
    {
        SetLastError(ERROR_SUCCESS);
        if (!write(m_file) || (flushToDisk && !FlushFileBuffers(m_file))) {
            KeptError kept;
            Close();
            return false;
        }
        return Close();
    }
    // Renames it to target; a flag without MOVEFILE_REPLACE_EXISTING never replaces a file.
    bool MoveTo(const std::string& target, DWORD flags)
    {
        if (!RetryWhileHeld([&] {
                return MoveFileExA(m_name.c_str(), target.c_str(), flags | MOVEFILE_WRITE_THROUGH);
            }))
            return false;
        m_name.clear();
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

bool operator==(const FileIdentity& a, const FileIdentity& b)
{
    return a.known && b.known && a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow &&
           a.sizeHigh == b.sizeHigh && a.sizeLow == b.sizeLow &&
           CompareFileTime(&a.lastWrite, &b.lastWrite) == 0;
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
        identity.sizeHigh = info.nFileSizeHigh;
        identity.sizeLow = info.nFileSizeLow;
        identity.lastWrite = info.ftLastWriteTime;
    }
    KeptError kept;
    CloseHandle(file);
    return identity;
}

bool WriteReplacing(const std::string& target, const FileContentWriter& write, FileIdentity* identity)
{
    TemporaryFile file(target);
    if (!file.Made() || !file.Write(write, true)) return false;
    if (!file.MoveTo(target, MOVEFILE_REPLACE_EXISTING)) {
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
        if (file.MoveTo(nameOf(number), 0)) {
            taken = nameOf(number);
            return true;
        }
        if (!NameExistsError(GetLastError())) return false;
    }
}

MoveOutcome MoveToNumberIfSameFile(const std::string& name, const FileIdentity& identity,
                                   const NumberedName& nameOf, int from, std::string& movedTo)
{
    const FileIdentity now = IdentifyFile(name);
    if (!now.known) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? MoveOutcome::NotTheSameFile
                                                                               : MoveOutcome::Failed;
    }
    if (!(now == identity)) return MoveOutcome::NotTheSameFile;
    for (int number = from;; ++number) {
        const std::string numbered = nameOf(number);
        if (RetryWhileHeld([&] { return MoveFileExA(name.c_str(), numbered.c_str(), MOVEFILE_WRITE_THROUGH); })) {
            movedTo = numbered;
            return MoveOutcome::Moved;
        }
        if (!NameExistsError(GetLastError())) return MoveOutcome::Failed;
    }
}
