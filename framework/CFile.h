// A binary file on a Win32 file handle. Open reports failure through its
// result (and an optional exception object); Read, Write and Seek throw
// CFileException* on failure. The object owns its handle and closes it.
#pragma once

#include "framework/CFileException.h"

class CFile
{
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000, modeWrite = 0x0001, modeReadWrite = 0x0002,
        shareCompat = 0x0000, shareExclusive = 0x0010, shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030, shareDenyNone = 0x0040, modeNoInherit = 0x0080,
        modeCreate = 0x1000, modeNoTruncate = 0x2000,
        typeText = 0x4000, typeBinary = 0x8000
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    CFile() = default;
    // Opens at once; throws CFileException* when it cannot.
    CFile(LPCSTR fileName, UINT openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // FALSE on failure; *error (when given) then holds the cause and system code.
    virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual LONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return static_cast<ULONGLONG>(Seek(0, end)); }
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG GetPosition() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual void Flush();
    // Closes the handle; throws when the system reports an error.
    virtual void Close();
    // Closes the handle, ignoring errors.
    virtual void Abort();
    CString GetFilePath() const { return m_strFileName; }
    HANDLE GetHandle() const { return m_hFile; }

    // MoveFile: never replaces an existing file. Throws CFileException* with the
    // system error code (and no file name) when the move fails.
    static void Rename(LPCSTR oldName, LPCSTR newName);
    // DeleteFile; throws CFileException* when it fails.
    static void Remove(LPCSTR fileName);

    HANDLE m_hFile = INVALID_HANDLE_VALUE;

protected:
    CString m_strFileName;
};
