/*
 * Appends each write to one vector; running out of memory throws.
 */
#include "imaging/CxMemFile.h"

bool CxMemFile::Write(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
    return true;
}
