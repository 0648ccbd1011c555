#pragma once

#include "imaging/CxFile.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

// A CxFile over a C stream. A stream handed in stays open: it belongs to the
// caller. A stream opened here is closed by Close or the destructor.
class CxIOFile : public CxFile {
public:
    explicit CxIOFile(FILE* stream = nullptr);
    ~CxIOFile() override;

    bool Open(const char* fileName, const char* mode);
#ifdef _WIN32
    // Writes through an open file handle, which stays the caller's and stays open: the
    // stream is opened here on a copy of it, closed by Close or the destructor.
    bool Open(HANDLE file);
#endif
    // Closes a stream opened here; false when buffered bytes could not be written, or
    // when a write failed before: the reason of the first failed write (the system's
    // last error on Windows) then stays, whatever closing the cut-off file says.
    bool Close();
    // Closes a stream opened here, if it is still open, and deletes its file: for a
    // file that could not be written completely. The reason the writing failed (the
    // system's last error on Windows) stays for the caller to report.
    void Discard();
    FILE* GetStream() const { return m_stream; }

    bool Write(const void* data, size_t size) override;

private:
    FILE* m_stream;
    bool m_ownsStream;
    std::string m_fileName; // of the file last opened here, until it is discarded
    bool m_writeFailed = false;
#ifdef _WIN32
    unsigned long m_writeError = 0; // the system's reason for the first failed write
#endif
};
