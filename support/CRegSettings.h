// The program's options as named values under one key of the current user,
// HKEY_CURRENT_USER\Software\Trevalt\<name>. Value names are string-table ids,
// loaded at every access. A missing number reads as 0xFFFFFFFF, a missing or
// too long text as "". The key is forced to disk only by Flush, and only when
// something was written since the last flush.
#pragma once

#include "framework/CString.h"

class CRegSettings
{
public:
    explicit CRegSettings(const char* name);
    // The key Software\Trevalt\<parent's name>\<name>, from HKEY_CURRENT_USER.
    CRegSettings(CRegSettings* parent, const char* name);
    CRegSettings(const CRegSettings&) = delete;
    CRegSettings& operator=(const CRegSettings&) = delete;
    // Closes the key without flushing.
    virtual ~CRegSettings();

    void Flush();
    void WriteDword(UINT nameId, DWORD value);
    DWORD ReadDword(UINT nameId);
    void WriteString(UINT nameId, CString value);
    // buffer holds at least ReadStringSize bytes; returns buffer.
    char* ReadString(UINT nameId, char* buffer);

    static const DWORD ReadStringSize = 200;

protected:
    CString m_name;
    HKEY m_key = nullptr;
    BOOL m_dirty = FALSE;
    CRegSettings* m_parent = nullptr;
};
