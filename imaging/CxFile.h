#pragma once

#include <cstddef>

// Where the encoders put their bytes: a file, or memory in the tests.
class CxFile {
public:
    CxFile() = default;
    CxFile(const CxFile&) = delete;
    CxFile& operator=(const CxFile&) = delete;
    virtual ~CxFile() = default;

    // Writes every byte or reports false; a short write counts as a failure.
    virtual bool Write(const void* data, size_t size) = 0;
};
