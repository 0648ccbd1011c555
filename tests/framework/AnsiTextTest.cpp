#include "framework/AnsiText.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace
{
// The letters of the cases are outside or inside code page 1252, the one here.
bool CodePage1252()
{
    return GetACP() == 1252;
}

std::string Printed(const std::wstring& text)
{
    return testing::PrintToString(text);
}
}

TEST(AnsiText, KeepsOnlyWhatTheCodePageHoldsAndNamesTheRest)
{
    if (!CodePage1252())
        GTEST_SKIP() << "the cases are written for code page 1252; this one is " << GetACP();
    struct Case
    {
        const wchar_t* text;
        const wchar_t* outside;   // each once, in the order of first appearance
    };
    const Case cases[] = {
        { L"\u0141\u00f3d\u017a Gda\u0144sk.bmp", L"\u0141\u017a\u0144" },   // Polish: "\u00f3" is in 1252
        { L"\u03b1-\u03b2-\u03b1.bmp", L"\u03b1\u03b2" },                   // Greek, "\u03b1" named once
        { L"\u0421\u043d\u0438\u043c\u043e\u043a.bmp", L"\u0421\u043d\u0438\u043c\u043e\u043a" },   // Cyrillic
        { L"\u622a\u56fe.png", L"\u622a\u56fe" },                           // CJK
        { L"\uff53\uff48\uff4f\uff54\uff0e\uff42\uff4d\uff50", L"\uff53\uff48\uff4f\uff54\uff0e\uff42\uff4d\uff50" },
        { L"a\uff3cb\uff02c\uff02.bmp", L"\uff3c\uff02" },                  // full-width backslash and quote
        { L"\U00020000.gif", L"\U00020000" },                               // a surrogate pair is one letter
        { L"e\u0301.bmp", L"\u0301" },                                      // a combining accent
        { L"C:\\shots\\caf\u00e9 \u20ac.bmp", L"" },                        // all in 1252, the euro sign too
        { L"", L"" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Printed(c.text));
        EXPECT_EQ(Printed(c.outside), Printed(CharactersOutsideAnsi(c.text)));
        const std::optional<std::string> ansi = ExactAnsi(c.text);
        EXPECT_EQ(*c.outside == L'\0', ansi.has_value());
        if (ansi)
        {
            EXPECT_EQ(Printed(c.text), Printed(WideFromAnsi(ansi->c_str())));
        }
    }
    EXPECT_EQ(ExactAnsi(L"C:\\shots\\caf\u00e9 \u20ac.bmp"), std::string("C:\\shots\\caf\xe9 \x80.bmp"));
}

TEST(AnsiText, NoticeNamesEachLetterAsItStands)
{
    if (!CodePage1252())
        GTEST_SKIP() << "the cases are written for code page 1252; this one is " << GetACP();
    EXPECT_EQ(Printed(L"These characters cannot be used here: \u0141 \u017a \u0144 \U00020000"),
              Printed(OutsideAnsiNotice(L"\u0141\u00f3d\u017a Gda\u0144sk \U00020000.bmp")));
}

// Windows can run with UTF-8 as its ANSI code page, which holds every character: a
// name is then refused only where it has no exact form at all (a lone surrogate).
TEST(AnsiText, UnderUtf8EveryWholeCharacterIsKept)
{
    struct Case
    {
        const wchar_t* text;
        const char* utf8;   // nullptr: refused
    };
    const Case cases[] = {
        { L"\u0141\u00f3d\u017a.bmp", "\xc5\x81\xc3\xb3\x64\xc5\xba.bmp" },
        { L"\uff53\uff0e\U00020000", "\xef\xbd\x93\xef\xbc\x8e\xf0\xa0\x80\x80" },
        { L"shot.bmp", "shot.bmp" },
        { L"a\xd800.bmp", nullptr },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Printed(c.text));
        const std::optional<std::string> exact = ExactInCodePage(c.text, CP_UTF8);
        ASSERT_EQ(c.utf8 != nullptr, exact.has_value());
        if (exact)
        {
            EXPECT_EQ(std::string(c.utf8), *exact);
        }
    }
}
