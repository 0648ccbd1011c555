// A buffered reader or writer over a CFile. Load mode fills its buffer from
// the file as it is read; store mode writes the buffer out when it is full,
// on Flush, and on Close (and on destruction unless bNoFlushOnDelete).
#pragma once

#include "framework/CFile.h"
#include <vector>

class CArchive
{
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* file, UINT mode, int bufferSize = 4096);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    ~CArchive();

    BOOL IsLoading() const { return (m_mode & load) != 0; }
    BOOL IsStoring() const { return !IsLoading(); }
    CFile* GetFile() const { return m_pFile; }

    // Bytes read; fewer than asked at the end of the file.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    // Store mode: writes the buffer to the file. Load mode: gives back what was
    // buffered but not read, so the file position matches what was read.
    void Flush();
    void Close();
    // Detaches without writing or throwing.
    void Abort();

    CFile* m_pFile;

private:
    UINT m_mode;
    std::vector<BYTE> m_buffer;
    size_t m_current = 0;
    size_t m_end = 0;
    bool m_closed = false;
};
