// A file held in memory: either a block the object grows itself, or a
// caller's buffer wrapped read-only or fixed-size (growBy 0).
#pragma once

#include "framework/CFile.h"

class CMemFile : public CFile
{
public:
    explicit CMemFile(UINT growBy = 1024);
    // Wraps the caller's buffer; with growBy 0 it never grows and the caller
    // keeps ownership of the memory.
    CMemFile(BYTE* buffer, UINT size, UINT growBy = 0);
    ~CMemFile() override;

    void Attach(BYTE* buffer, UINT size, UINT growBy = 0);
    // Hands the memory to the caller and empties the file.
    BYTE* Detach();

    BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    LONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_fileSize; }
    ULONGLONG GetPosition() const override { return m_position; }
    void SetLength(ULONGLONG newLength) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }

private:
    void GrowTo(size_t size);

    BYTE* m_buffer = nullptr;
    size_t m_bufferSize = 0;
    size_t m_fileSize = 0;
    size_t m_position = 0;
    UINT m_growBy;
    bool m_ownsBuffer = true;
};
