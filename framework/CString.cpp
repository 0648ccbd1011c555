/*
 * Keeps an 8-bit text in one std::string, m_text, and builds every operation on it. Null text
 * passed to construction, assignment, comparison or search counts as empty. Left, Mid and Right
 * return new strings, while Replace, Remove, Insert and Delete change m_text in place and return a
 * count or the new length. Both Format overloads end in FormatV. After GetBuffer the length
 * includes padding, so ReleaseBuffer must run before the text is used again.
 */
#include "framework/CString.h"
#include "framework/CWinApp.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

CString::CString(LPCSTR text) : m_text(text ? text : "") {}

CString::CString(LPCSTR text, int length) : m_text(text ? std::string(text, static_cast<size_t>(length)) : std::string()) {}

// A negative repeat becomes 0; cast directly to size_t it would ask for a huge string.
CString::CString(char ch, int repeat) : m_text(static_cast<size_t>(repeat > 0 ? repeat : 0), ch) {}

CString& CString::operator=(LPCSTR text)
{
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator+=(LPCSTR text)
{
    if (text)
        m_text += text;
    return *this;
}

// These overloads copy the left operand and append to the copy, so the operands stay unchanged and
// a null pointer adds nothing.
CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, LPCSTR b) { CString r(a); r += b; return r; }
CString operator+(LPCSTR a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

int CString::Compare(LPCSTR text) const
{
    return std::strcmp(m_text.c_str(), text ? text : "");
}

int CString::CompareNoCase(LPCSTR text) const
{
    // lstrcmpiA orders by the user's locale, so the sign can differ from that of Compare.
    return lstrcmpiA(m_text.c_str(), text ? text : "");
}

CString CString::Left(int count) const
{
    if (count <= 0)
        return CString();
    return CString(m_text.substr(0, static_cast<size_t>(count)).c_str());
}

CString CString::Mid(int first) const
{
    // On "abc", Mid(-2) asks for 3 bytes from the start, and Mid(5) asks for -2, which the other
    // overload turns into an empty text.
    return Mid(first, GetLength() - (first < 0 ? 0 : first));
}

CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    // substr throws when first lies past the end, so that case stops here; a count that is too
    // large is cut by substr itself.
    if (count <= 0 || first >= GetLength())
        return CString();
    CString r;
    r.m_text = m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count));
    return r;
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    if (count >= GetLength())
        return *this;
    // For "abcde" and a count of 2 this is Mid(3), which gives "de".
    return Mid(GetLength() - count);
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    size_t at = m_text.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR text, int start) const
{
    if (start < 0)
        start = 0;
    // A start equal to the length passes, so an empty text is still found there: on "abc" from 3
    // the result is 3.
    if (start > GetLength())
        return -1;
    size_t at = m_text.find(text ? text : "", static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const
{
    size_t at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (char& c : m_text)
    {
        if (c == oldCh)
        {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCSTR oldText, LPCSTR newText)
{
    // An empty oldText would match at every step and the loop below would not end.
    if (oldText == nullptr || *oldText == '\0')
        return 0;
    // Copies, because either pointer may lead into m_text, which the loop rewrites.
    const std::string from(oldText);
    const std::string to(newText ? newText : "");
    int count = 0;
    size_t at = 0;
    while ((at = m_text.find(from, at)) != std::string::npos)
    {
        m_text.replace(at, from.size(), to);
        // Steps over the inserted text so it is not matched again: replacing "a" by "aa" turns
        // "aba" into "aabaa" and returns 2.
        at += to.size();
        ++count;
    }
    return count;
}

int CString::Remove(char ch)
{
    size_t before = m_text.size();
    // std::remove only moves the kept bytes forward; erase drops the leftover tail, and the change
    // in size is the count.
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, LPCSTR text)
{
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    m_text.insert(static_cast<size_t>(index), text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    // erase stops at the end of the text. A negative index moves to 0 without shortening count, so
    // Delete(-1, 2) on "abc" leaves "c".
    if (count > 0 && index < GetLength())
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// CharUpperBuffA and CharLowerBuffA convert through the ANSI code page, so
// the two bytes of a double-byte character are changed (or kept) together.
void CString::MakeUpper()
{
    if (!m_text.empty())
        CharUpperBuffA(&m_text[0], static_cast<DWORD>(m_text.size()));
}

void CString::MakeLower()
{
    if (!m_text.empty())
        CharLowerBuffA(&m_text[0], static_cast<DWORD>(m_text.size()));
}

void CString::TrimLeft()
{
    size_t first = m_text.find_first_not_of(" \t\r\n");
    // npos means the text is all blanks or empty, so everything goes.
    m_text.erase(0, first == std::string::npos ? m_text.size() : first);
}

void CString::TrimRight()
{
    size_t last = m_text.find_last_not_of(" \t\r\n");
    m_text.erase(last == std::string::npos ? 0 : last + 1);
}

void CString::Format(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::Format(UINT formatId, ...)
{
    CString format;
    format.LoadString(formatId);
    va_list args;
    va_start(args, formatId);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(LPCSTR format, va_list args)
{
    // vsnprintf uses up the list it reads, so the measuring pass gets a copy and args stays fresh
    // for the writing pass.
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
    {
        m_text.clear();
        return;
    }
    // The measured length leaves out the zero: "%d" with 42 measures 2 and needs 3 bytes. Writing
    // to a separate buffer keeps m_text intact while arguments that point into it are read.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    m_text.assign(buffer.data(), static_cast<size_t>(length));
}

BOOL CString::LoadString(UINT id)
{
    // A string-table entry holds at most 4097 characters (a 16-bit count).
    char buffer[4098];
    int length = ::LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
    m_text.assign(buffer, length > 0 ? static_cast<size_t>(length) : 0);
    return length > 0;
}

LPSTR CString::GetBuffer(int minLength)
{
    // Room for minLength bytes and a zero; the new bytes are zero, so
    // ReleaseBuffer finds the end of whatever the caller wrote.
    if (minLength >= 0 && static_cast<size_t>(minLength) >= m_text.size())
        m_text.resize(static_cast<size_t>(minLength) + 1);
    return &m_text[0];
}

void CString::ReleaseBuffer(int newLength)
{
    // An explicit newLength skips this search, so the text can then keep zero bytes inside it.
    if (newLength < 0)
        newLength = static_cast<int>(std::strlen(m_text.c_str()));
    m_text.resize(static_cast<size_t>(newLength));
}
