/*
 * Implements the CFile operations on a block of memory instead of a handle. m_fileSize is the
 * length of the data, m_bufferSize the room allocated, and m_position may lie beyond both after a
 * Seek. Write and SetLength call GrowTo when the room runs out. m_ownsBuffer decides whether Close
 * frees the block and whether it may be reallocated.
 */
#include "framework/CMemFile.h"

#include <cstdlib>
#include <cstring>

CMemFile::CMemFile(UINT growBy) : m_growBy(growBy) {}

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT growBy) : m_growBy(growBy)
{
    Attach(buffer, size, growBy);
}

CMemFile::~CMemFile()
{
    Close();
}

void CMemFile::Attach(BYTE* buffer, UINT size, UINT growBy)
{
    // Releases a block the object still owns before its pointer is overwritten.
    Close();
    m_buffer = buffer;
    m_bufferSize = size;
    // A fixed buffer is already full of data; a growing one starts empty.
    m_fileSize = growBy == 0 ? size : 0;
    m_position = 0;
    m_growBy = growBy;
    m_ownsBuffer = false;
}

BYTE* CMemFile::Detach()
{
    // A block that the object grew comes from realloc, so the caller must release it with free.
    // The object is left empty and owning, as after Close.
    BYTE* buffer = m_buffer;
    m_buffer = nullptr;
    m_bufferSize = m_fileSize = m_position = 0;
    m_ownsBuffer = true;
    return buffer;
}

BOOL CMemFile::Open(LPCSTR, UINT, CFileException* error)
{
    // A memory file has no name to open.
    if (error)
    {
        error->m_cause = CFileException::genericException;
        error->m_lOsError = ERROR_NOT_SUPPORTED;
    }
    return FALSE;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // Also covers a position that Seek has put past the end, where the subtraction below would
    // wrap around.
    if (m_position >= m_fileSize)
        return 0;
    size_t available = m_fileSize - m_position;
    size_t n = count < available ? count : available;
    std::memcpy(buffer, m_buffer + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    size_t end = m_position + count;
    // Growing comes before any change to the file, so if it throws, data, length and position are
    // as they were.
    if (end > m_bufferSize)
        GrowTo(end);
    std::memcpy(m_buffer + m_position, buffer, count);
    m_position = end;
    // Overwriting inside the file leaves its length alone; only a write that passes the end
    // extends it.
    if (m_position > m_fileSize)
        m_fileSize = m_position;
}

LONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = from == begin ? 0 : from == current ? static_cast<LONGLONG>(m_position)
                                                         : static_cast<LONGLONG>(m_fileSize);
    LONGLONG target = base + offset;
    if (target < 0)
        throw new CFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK);
    // A position past the end is allowed and allocates nothing until something is written there.
    m_position = static_cast<size_t>(target);
    return target;
}

void CMemFile::SetLength(ULONGLONG newLength)
{
    if (newLength > m_bufferSize)
        GrowTo(static_cast<size_t>(newLength));
    m_fileSize = static_cast<size_t>(newLength);
    // Shortening the file pulls the position back to the new end.
    if (m_position > m_fileSize)
        m_position = m_fileSize;
}

void CMemFile::Close()
{
    if (m_ownsBuffer)
        std::free(m_buffer);
    m_buffer = nullptr;
    m_bufferSize = m_fileSize = m_position = 0;
    // With no buffer, ownership is harmless, as free accepts null, and it lets a file with a
    // nonzero m_growBy grow again.
    m_ownsBuffer = true;
}

void CMemFile::GrowTo(size_t size)
{
    if (m_growBy == 0 || !m_ownsBuffer)
        throw new CFileException(CFileException::diskFull, ERROR_DISK_FULL);
    // Rounds up to a multiple of m_growBy: with 1024, a size of 1025 gives 2048 / 1024 * 1024 =
    // 2048.
    size_t newSize = (size + m_growBy - 1) / m_growBy * m_growBy;
    // On failure realloc leaves the old block valid, so m_buffer is replaced only after the check.
    BYTE* grown = static_cast<BYTE*>(std::realloc(m_buffer, newSize));
    if (grown == nullptr)
        throw new CFileException(CFileException::diskFull, ERROR_NOT_ENOUGH_MEMORY);
    // Clears just the added room; the old contents were carried over by realloc.
    std::memset(grown + m_bufferSize, 0, newSize - m_bufferSize);
    m_buffer = grown;
    m_bufferSize = newSize;
}
