/*
 * Converts between Unicode and code pages and refuses whatever would not come back unchanged.
 * ExactInCodePage decides: it converts, then turns the result back through WideInCodePage and
 * compares. The test of single characters, the notice built from it and the dialog entry point
 * TakeAnsiText all rest on that decision.
 */
#include "framework/AnsiText.h"

namespace {

// The length of the character at index i: 2 for a surrogate pair, else 1.
size_t CharacterLength(const std::wstring& text, size_t i)
{
    return IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]) ? 2 : 1;
}

} // namespace

std::wstring WideInCodePage(const char* text, UINT codePage)
{
    // The length -1 makes the count include the terminator: "abc" gives 4 and is cut to 3 below. A
    // count of 1 is empty text and 0 a failure; both return an empty string.
    const int size = ::MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (size <= 1)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(codePage, 0, text, -1, &wide[0], size);
    wide.resize(static_cast<size_t>(size) - 1);
    return wide;
}

std::optional<std::string> ExactAnsi(const std::wstring& text)
{
    return ExactInCodePage(text, CP_ACP);
}

// Text with an embedded null is refused as well, since the conversion back stops there: a, null, b
// returns as a alone.
std::optional<std::string> ExactInCodePage(const std::wstring& text, UINT codePage)
{
    if (text.empty())
        return std::string();
    // Resolved first because the ANSI code page can itself be UTF-8, and the flags below depend on
    // that.
    if (codePage == CP_ACP)
        codePage = ::GetACP();
    // UTF-8 has a form for every character and takes neither the flag nor the
    // used-default answer: the round trip below refuses what it cannot hold.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultAnswer = utf8 ? nullptr : &usedDefault;
    const int size =
        ::WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, usedDefaultAnswer);
    if (size <= 0 || usedDefault)
        return std::nullopt;
    std::string ansi(static_cast<size_t>(size), '\0');
    if (::WideCharToMultiByte(codePage, flags, text.data(), length, &ansi[0], size, nullptr, usedDefaultAnswer)
            != size
        || usedDefault)
        return std::nullopt;
    // The round trip catches what the flags leave to the code page's own tables.
    if (WideInCodePage(ansi.c_str(), codePage) != text)
        return std::nullopt;
    return ansi;
}

std::wstring WideFromAnsi(const char* text)
{
    return WideInCodePage(text, CP_ACP);
}

std::wstring CharactersOutsideAnsi(const std::wstring& text)
{
    std::wstring outside;
    for (size_t i = 0; i < text.size();) {
        const std::wstring character = text.substr(i, CharacterLength(text, i));
        i += character.size();
        if (!ExactAnsi(character) && outside.find(character) == std::wstring::npos)
            outside += character;
    }
    return outside;
}

std::wstring OutsideAnsiNotice(const std::wstring& text)
{
    std::wstring notice = L"These characters cannot be used here:";
    const std::wstring outside = CharactersOutsideAnsi(text);
    // Steps by whole characters, so that the added space never splits a surrogate pair.
    for (size_t i = 0; i < outside.size();) {
        const size_t length = CharacterLength(outside, i);
        notice += L' ';
        notice += outside.substr(i, length);
        i += length;
    }
    return notice;
}

BOOL TakeAnsiText(HWND owner, const std::wstring& text, CString& value)
{
    const std::optional<std::string> ansi = ExactAnsi(text);
    if (!ansi) {
        ::MessageBoxW(owner ? ::GetAncestor(owner, GA_ROOT) : nullptr, OutsideAnsiNotice(text).c_str(), L"Error",
                      MB_ICONHAND);
        return FALSE;
    }
    value = ansi->c_str();
    return TRUE;
}
