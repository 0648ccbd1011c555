#include "imaging/CxIOFile.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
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
    m_writeFailed = false;
    return m_stream != nullptr;
}

#ifdef _WIN32
bool CxIOFile::Open(HANDLE file)
{
    Close();
    m_fileName.clear();
    m_writeFailed = false;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return false;
    // From here on the descriptor, and then the stream, owns the copy.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(copy);
        return false;
    }
    m_stream = _fdopen(descriptor, "wb");
    if (!m_stream) {
        _close(descriptor);
        return false;
    }
    m_ownsStream = true;
    return true;
}
#endif

bool CxIOFile::Close()
{
    if (!m_ownsStream)
        return true;
    // Flushed on its own: Wine's fclose reports success when its last write fails.
#ifdef _WIN32
    SetLastError(ERROR_SUCCESS);
#endif
    const bool flushed = std::fflush(m_stream) == 0;
#ifdef _WIN32
    // As for a write: one cut short without a reason of its own is a full disk.
    if (!flushed && GetLastError() == ERROR_SUCCESS)
        SetLastError(ERROR_DISK_FULL);
    const unsigned long flushError = GetLastError();
#endif
    const bool closed = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    m_ownsStream = false;
#ifdef _WIN32
    if (m_writeFailed)
        SetLastError(m_writeError);
    else if (!flushed)
        SetLastError(flushError);
#endif
    return flushed && closed && !m_writeFailed;
}

bool CxIOFile::Write(const void* data, size_t size)
{
    if (size == 0)
        return true;
    if (!m_stream)
        return false;
#ifdef _WIN32
    SetLastError(ERROR_SUCCESS);
#endif
    if (std::fwrite(data, 1, size, m_stream) == size)
        return true;
#ifdef _WIN32
    // A write cut short without a reason of its own is a disk that filled up.
    if (GetLastError() == ERROR_SUCCESS)
        SetLastError(ERROR_DISK_FULL);
    if (!m_writeFailed)
        m_writeError = GetLastError();
#endif
    m_writeFailed = true;
    return false;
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
