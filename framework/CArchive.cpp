/*
 * Buffers reads from or writes to a CFile that it does not close. One buffer serves both modes:
 * when loading, the bytes from m_current to m_end are read ahead but not yet handed out; when
 * storing, those before m_end wait to be written. Close or the destructor pushes the last of them
 * out.
 */
#include "framework/CArchive.h"

#include <cstring>

CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_pFile(file), m_mode(mode), m_buffer(static_cast<size_t>(bufferSize > 0 ? bufferSize : 4096))
{
}

CArchive::~CArchive()
{
    if (m_closed)
        return;
    if (IsStoring() && !(m_mode & bNoFlushOnDelete))
    {
        // A destructor must not throw: a failed final write is dropped here;
        // call Close() to see it.
        try
        {
            Flush();
        }
        catch (CException* e)
        {
            e->Delete();
        }
    }
    m_closed = true;
}

UINT CArchive::Read(void* buffer, UINT count)
{
    BYTE* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count)
    {
        if (m_current == m_end)
        {
            // Large reads go straight to the file.
            if (count - done >= m_buffer.size())
                return done + m_pFile->Read(out + done, count - done);
            m_current = 0;
            m_end = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
            if (m_end == 0)
                break;
        }
        size_t n = m_end - m_current;
        if (n > count - done)
            n = count - done;
        std::memcpy(out + done, m_buffer.data() + m_current, n);
        m_current += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::Write(const void* buffer, UINT count)
{
    const BYTE* in = static_cast<const BYTE*>(buffer);
    while (count > 0)
    {
        // A full buffer is written only when more data comes, so the last bytes stay pending until
        // Flush or Close.
        if (m_end == m_buffer.size())
            Flush();
        size_t n = m_buffer.size() - m_end;
        if (n > count)
            n = count;
        std::memcpy(m_buffer.data() + m_end, in, n);
        m_end += n;
        in += n;
        count -= static_cast<UINT>(n);
    }
}

void CArchive::Flush()
{
    if (IsStoring())
    {
        if (m_end > 0)
            m_pFile->Write(m_buffer.data(), static_cast<UINT>(m_end));
        m_end = 0;
    }
    else
    {
        // Gives back what was read ahead: with 4096 bytes loaded and 100 used, the file moves back
        // 3996, to where the caller has read.
        if (m_end > m_current)
            m_pFile->Seek(-static_cast<LONGLONG>(m_end - m_current), CFile::current);
        m_current = m_end = 0;
    }
}

void CArchive::Close()
{
    if (m_closed)
        return;
    // Set before the flush, so that if it throws the destructor does not try the write again.
    m_closed = true;
    if (IsStoring())
        Flush();
}

// Drops pending bytes; with m_closed set, Close and the destructor then write nothing.
void CArchive::Abort()
{
    m_closed = true;
    m_current = m_end = 0;
}
