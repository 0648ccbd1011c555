/*
 * Checks the text class CString and the small geometry classes CRect and CPoint. Strings are
 * loaded, formatted, upper-cased, searched, cut and written through a raw buffer. Two upper-casing
 * checks depend on the system's ANSI code page and run only where it suits them. The rectangle and
 * point tests cover reversed edges and negative coordinates.
 */
#include "framework/Framework.h"
#include "tests/framework/FrameworkTest.h"

#include <gtest/gtest.h>

TEST(String, LoadsFromTheStringTableAndIsEmptyForAMissingId)
{
    CString name;
    EXPECT_TRUE(name.LoadString(IDS_PROBE_NAME));
    EXPECT_STREQ(name, "Probe page");
    // A failed load must also clear the text left by the successful one before it.
    EXPECT_FALSE(name.LoadString(4000));
    EXPECT_TRUE(name.IsEmpty());
}

TEST(String, FormatsFromTextAndFromTheStringTable)
{
    CString text;
    text.Format("Kelvora %s", "1.4");
    EXPECT_STREQ(text, "Kelvora 1.4");
    text.Format(IDS_PROBE_FORMAT, 3, "base");
    EXPECT_STREQ(text, "3 items in base");
    // Longer than any fixed buffer would be.
    text.Format("%0600d", 7);
    EXPECT_EQ(text.GetLength(), 600);
}

TEST(String, MakeUpperChangesLettersOfTheAnsiCodePage)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        { "printscreen", "PRINTSCREEN" },
        { "a1-b2 c", "A1-B2 C" },
        { "", "" },
    };
    for (const Case& c : cases)
    {
        CString text(c.in);
        text.MakeUpper();
        EXPECT_STREQ(text, c.out);
    }
    // In code page 1252 the bytes E9 and C9 are the small and capital e with acute; elsewhere they
    // may be other characters.
    if (::GetACP() == 1252)
    {
        CString accented("\xE9t\xE9");   // "été"
        accented.MakeUpper();
        EXPECT_STREQ(accented, "\xC9T\xC9");
    }
}

TEST(String, MakeUpperKeepsDoubleByteCharactersWhole)
{
    CPINFO info{};
    if (!::GetCPInfo(CP_ACP, &info) || info.MaxCharSize < 2)
        GTEST_SKIP() << "the ANSI code page has no double-byte characters";
    // Find a lead byte whose character has a lower-case letter as trail byte.
    for (int lead = 0x81; lead < 0xFF; ++lead)
    {
        if (!::IsDBCSLeadByte(static_cast<BYTE>(lead)))
            continue;
        // The lead byte and 'a' form one character, and 'b' stands alone. Upper-casing byte by
        // byte would turn the trail byte into 'A' and so make another character.
        char bytes[] = { static_cast<char>(lead), 'a', 'b', 0 };
        CString text(bytes);
        text.MakeUpper();
        EXPECT_EQ(text[1], 'a');
        EXPECT_EQ(text[2], 'B');
        return;
    }
}

TEST(String, FindsAndCutsParts)
{
    CString path("C:\\shots\\test.0001.bmp");
    // Backslashes stand at 2 and 8, and the last one counts. In "test.0001.bmp" the dots are at 4
    // and 9, so Find and ReverseFind give different answers.
    int slash = path.ReverseFind('\\');
    EXPECT_EQ(slash, 8);
    EXPECT_STREQ(path.Left(slash), "C:\\shots");
    CString file = path.Mid(slash + 1);
    EXPECT_STREQ(file, "test.0001.bmp");
    EXPECT_EQ(file.ReverseFind('.'), 9);
    EXPECT_STREQ(file.Right(4), ".bmp");
    EXPECT_EQ(file.Find('.'), 4);
    EXPECT_EQ(file.Find("bmp"), 10);
    EXPECT_EQ(file.Find('x'), -1);
    // A start beyond the end gives an empty string.
    EXPECT_STREQ(path.Mid(100), "");

    CString version("1, 4, 0, 2");
    version.Remove(' ');
    version.Replace(',', '.');
    EXPECT_STREQ(version, "1.4.0.2");
}

TEST(String, BufferAccessTakesTheLengthUpToTheZero)
{
    CString text("abc");
    char* buffer = text.GetBuffer(200);
    lstrcpyA(buffer, "a longer text");
    // Text written through the pointer does not change the stored length; ReleaseBuffer counts up
    // to the zero, here 13.
    text.ReleaseBuffer();
    EXPECT_EQ(text.GetLength(), 13);
    EXPECT_STREQ(text, "a longer text");
}

TEST(Rect, NormalizeSwapsReversedEdges)
{
    struct Case { CRect in; CRect out; };
    // Each axis is swapped on its own, both together, and once with negative edges: -9 is the left
    // one, being smaller than -5.
    const Case cases[] = {
        { CRect(10, 20, 30, 40), CRect(10, 20, 30, 40) },
        { CRect(30, 20, 10, 40), CRect(10, 20, 30, 40) },
        { CRect(10, 40, 30, 20), CRect(10, 20, 30, 40) },
        { CRect(30, 40, 10, 20), CRect(10, 20, 30, 40) },
        { CRect(-5, 0, -9, 0), CRect(-9, 0, -5, 0) },
    };
    for (const Case& c : cases)
    {
        CRect r = c.in;
        r.NormalizeRect();
        EXPECT_EQ(r, c.out);
    }
    // Zero width is enough to be empty, although the height is 4.
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_FALSE(CRect(5, 5, 6, 9).IsRectEmpty());
    EXPECT_EQ(CRect(5, 5, 25, 15).Width(), 20);
    EXPECT_EQ(CRect(5, 5, 25, 15).Height(), 10);
}

TEST(Point, UnpacksSignedMousePositions)
{
    // Each 16-bit half is signed: 0xFFFF is -1, not 65535, as happens for a monitor left of the
    // primary one.
    EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELONG(0xFFFF, 0x0010))), CPoint(-1, 16));
    EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELONG(0x8000, 0))), CPoint(-32768, 0));
}
