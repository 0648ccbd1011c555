#include "imaging/CxIOFile.h"

CxIOFile::CxIOFile(FILE* stream) : m_stream(stream), m_ownsStream(false) {}

CxIOFile::~CxIOFile()
{
    Close();
}

bool CxIOFile::Open(const char* fileName, const char* mode)
{
    Close();
    m_stream = std::fopen(fileName, mode);
    m_ownsStream = m_stream != nullptr;
    return m_stream != nullptr;
}

bool CxIOFile::Close()
{
    if (!m_ownsStream)
        return true;
    // Flushed on its own: Wine's fclose reports success when its last write fails.
    const bool flushed = std::fflush(m_stream) == 0;
    const bool closed = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    m_ownsStream = false;
    return flushed && closed;
}

bool CxIOFile::Write(const void* data, size_t size)
{
    if (size == 0)
        return true;
    if (!m_stream)
        return false;
    return std::fwrite(data, 1, size, m_stream) == size;
}
