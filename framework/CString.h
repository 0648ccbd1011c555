// An 8-bit text in the system's ANSI code page, with the operations the
// program's dialogs and settings use.
#pragma once

#include <windows.h>
#include <cstdarg>
#include <string>

class CString
{
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCSTR text);
    CString(LPCSTR text, int length);
    CString(char ch, int repeat = 1);
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR text);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    char GetAt(int index) const { return m_text[index]; }
    void SetAt(int index, char ch) { m_text[index] = ch; }
    char operator[](int index) const { return m_text[index]; }
    operator LPCSTR() const { return m_text.c_str(); }

    CString& operator+=(const CString& text) { m_text += text.m_text; return *this; }
    CString& operator+=(LPCSTR text);
    CString& operator+=(char ch) { m_text += ch; return *this; }
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // Byte-wise comparisons, like strcmp; CompareNoCase ignores letter case.
    int Compare(LPCSTR text) const;
    int CompareNoCase(LPCSTR text) const;
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
    friend bool operator!=(LPCSTR a, const CString& b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    // Index of the first match at or after start, -1 when there is none.
    int Find(char ch, int start = 0) const;
    int Find(LPCSTR text, int start = 0) const;
    // Index of the last occurrence of ch, -1 when there is none.
    int ReverseFind(char ch) const;
    // Number of replacements made.
    int Replace(char oldCh, char newCh);
    int Replace(LPCSTR oldText, LPCSTR newText);
    int Remove(char ch);
    int Insert(int index, LPCSTR text);
    int Delete(int index, int count = 1);

    // Case changes in the ANSI code page; a double-byte character is changed
    // as a whole, never its trail byte on its own.
    void MakeUpper();
    void MakeLower();
    void TrimLeft();
    void TrimRight();
    void Trim() { TrimRight(); TrimLeft(); }

    // printf-style formatting, replacing the text.
    void Format(LPCSTR format, ...);
    void Format(UINT formatId, ...);
    void FormatV(LPCSTR format, va_list args);

    // Loads a string-table text of the program's resources; FALSE (and an empty
    // text) when the id has no string.
    BOOL LoadString(UINT id);

    // Raw access for calls that fill a buffer: GetBuffer gives room for at least
    // minLength bytes plus a zero; ReleaseBuffer takes the length up to the first
    // zero (or newLength) back into the text.
    LPSTR GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string m_text;
};
