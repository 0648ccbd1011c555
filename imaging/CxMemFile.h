#pragma once

#include "imaging/CxFile.h"

#include <cstdint>
#include <vector>

// A CxFile that gathers the bytes in memory.
class CxMemFile : public CxFile {
public:
    bool Write(const void* data, size_t size) override;

    const std::vector<uint8_t>& GetBuffer() const { return m_buffer; }

private:
    std::vector<uint8_t> m_buffer;
};
