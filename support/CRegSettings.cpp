#include "support/CRegSettings.h"

#include <cstring>

namespace
{
const char kRoot[] = "Software\\Trevalt\\";

CString ValueName(UINT nameId)
{
    CString name;
    name.LoadString(nameId);
    return name;
}
}

// Whether the key could be opened is not checked: without a key every read
// gives its default and every write is lost.
CRegSettings::CRegSettings(const char* name) : m_name(name)
{
    CString path = CString(kRoot) + m_name;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_key,
                      nullptr);
}

CRegSettings::CRegSettings(CRegSettings* parent, const char* name) : m_name(name), m_parent(parent)
{
    CString path = CString(kRoot) + parent->m_name + "\\" + m_name;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_key,
                      nullptr);
}

CRegSettings::~CRegSettings()
{
    if (m_key)
        ::RegCloseKey(m_key);
}

void CRegSettings::Flush()
{
    if (!m_dirty)
        return;
    ::RegFlushKey(m_key);
    m_dirty = FALSE;
}

void CRegSettings::WriteDword(UINT nameId, DWORD value)
{
    CString name = ValueName(nameId);
    ::RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    m_dirty = TRUE;
}

DWORD CRegSettings::ReadDword(UINT nameId)
{
    DWORD value = 0xFFFFFFFF;
    CString name = ValueName(nameId);
    DWORD size = sizeof value;
    ::RegQueryValueExA(m_key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    return value;
}

void CRegSettings::WriteString(UINT nameId, CString value)
{
    CString name = ValueName(nameId);
    ::RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(value)),
                     static_cast<DWORD>(value.GetLength() + 1));
    m_dirty = TRUE;
}

char* CRegSettings::ReadString(UINT nameId, char* buffer)
{
    CString name = ValueName(nameId);
    DWORD size = ReadStringSize;
    LONG status = ::RegQueryValueExA(m_key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    if (status != ERROR_SUCCESS || size == 0)
    {
        buffer[0] = '\0';
        return buffer;
    }
    // A text that filled the buffer without its zero does not fit either;
    // a shorter one stored without a zero is ended here.
    if (buffer[size - 1] != '\0')
    {
        if (size >= ReadStringSize)
            buffer[0] = '\0';
        else
            buffer[size] = '\0';
    }
    return buffer;
}
