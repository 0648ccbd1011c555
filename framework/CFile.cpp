/*
 * Wraps the Win32 file calls around one handle, m_hFile, where INVALID_HANDLE_VALUE means closed.
 * Open translates the flags into CreateFile arguments and keeps the name, which later errors
 * carry. A failed system call in the other instance methods becomes a thrown CFileException built
 * from GetLastError. Close throws as well, whereas Abort and the destructor discard the error.
 */
#include "framework/CFile.h"

CFile::CFile(LPCSTR fileName, UINT openFlags)
{
    CFileException error;
    // While the constructor runs, this call reaches CFile::Open, not an override in a derived
    // class. A failed Open leaves no handle behind, so throwing here leaks nothing.
    if (!Open(fileName, openFlags, &error))
        CFileException::ThrowOsError(error.m_lOsError, fileName);
}

CFile::~CFile()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_hFile);
}

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error)
{
    // An object can be opened again; the old handle is closed first and its close errors are
    // dropped. If the new open then fails, the file stays closed.
    if (m_hFile != INVALID_HANDLE_VALUE)
        Abort();
    m_strFileName = fileName;

    DWORD access = 0;
    // The access mode is a number in the low two bits, not a set of flags: modeRead is 0 and
    // cannot be tested with a bit mask.
    switch (openFlags & 3)
    {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    default: access = GENERIC_READ | GENERIC_WRITE; break;
    }

    DWORD share = 0;
    // The share mode is likewise one number, in bits 4 to 6. The names say what others are denied,
    // while CreateFile wants what they are allowed, so shareDenyWrite (0x20) becomes
    // FILE_SHARE_READ.
    switch (openFlags & 0x70)
    {
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: share = 0; break;   // exclusive, and the old compatibility mode
    }

    // Without modeCreate the file must exist, and modeNoTruncate has no effect. With modeCreate an
    // existing file is emptied, unless modeNoTruncate keeps its contents.
    DWORD creation = OPEN_EXISTING;
    if (openFlags & modeCreate)
        creation = (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    // Child processes can inherit the handle unless modeNoInherit is given.
    SECURITY_ATTRIBUTES security{ sizeof security, nullptr, (openFlags & modeNoInherit) ? FALSE : TRUE };
    HANDLE handle = ::CreateFileA(fileName, access, share, &security, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        if (error)
        {
            // The code is read before anything else runs, since a later system call could
            // overwrite it.
            error->m_lOsError = static_cast<LONG>(::GetLastError());
            error->m_cause = CFileException::OsErrorToException(error->m_lOsError);
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    m_hFile = handle;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (count == 0)
        return 0;
    DWORD read = 0;
    if (!::ReadFile(m_hFile, buffer, count, &read, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    // Can be less than count near the end of the file, and 0 at the end; neither is an error.
    return read;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    DWORD written = 0;
    if (!::WriteFile(m_hFile, buffer, count, &written, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    // A write that succeeds but stores fewer bytes is reported as a full disk, so a normal return
    // means that all count bytes were accepted.
    if (written != count)
        throw new CFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

LONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    LARGE_INTEGER move;
    move.QuadPart = offset;
    LARGE_INTEGER position{};
    // SeekPosition has the same values as FILE_BEGIN, FILE_CURRENT and FILE_END, so from passes
    // through unchanged.
    if (!::SetFilePointerEx(m_hFile, move, &position, from))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return position.QuadPart;
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(m_hFile, &size))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero{};
    LARGE_INTEGER position{};
    // Moving by zero from the current position changes nothing and returns that position.
    if (!::SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(position.QuadPart);
}

void CFile::SetLength(ULONGLONG newLength)
{
    // SetEndOfFile cuts or extends the file at the file pointer, so the pointer moves first. It
    // stays at the new end afterwards.
    Seek(static_cast<LONGLONG>(newLength), begin);
    if (!::SetEndOfFile(m_hFile))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile != INVALID_HANDLE_VALUE && !::FlushFileBuffers(m_hFile))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

void CFile::Close()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    HANDLE handle = m_hFile;
    // The member is cleared before the call, so if Close throws, the object already counts as
    // closed and the destructor does not close the handle again.
    m_hFile = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

void CFile::Abort()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

void CFile::Rename(LPCSTR oldName, LPCSTR newName)
{
    if (!::MoveFileA(oldName, newName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()));
}

void CFile::Remove(LPCSTR fileName)
{
    if (!::DeleteFileA(fileName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), fileName);
}
