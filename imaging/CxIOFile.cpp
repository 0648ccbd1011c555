#include "imaging/CxIOFile.h"

#ifdef _WIN32
#include <windows.h>
#endif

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
    m_fileName = m_stream ? fileName : "";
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

void CxIOFile::Discard()
{
    if (m_fileName.empty())
        return;
#ifdef _WIN32
    const DWORD error = GetLastError();
#endif
    if (m_ownsStream)
        std::fclose(m_stream);
    m_stream = nullptr;
    m_ownsStream = false;
    std::remove(m_fileName.c_str());
    m_fileName.clear();
#ifdef _WIN32
    SetLastError(error);
#endif
}
