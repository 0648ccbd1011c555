#include "outputs/NumberedNames.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

struct SplitCase {
    const char* name;
    const char* folder;
    const char* baseName;
    const char* extension;
    const char* first;  // numbered name 1
    const char* second; // numbered name 2
};

TEST(NumberedNames, SplitAndNumber)
{
    const SplitCase cases[] = {
        {"C:\\shots\\test.bmp", "C:\\shots", "test", ".bmp", "C:\\shots\\test0001.bmp", "C:\\shots\\test0002.bmp"},
        {"C:\\shots\\test", "C:\\shots", "test", "", "C:\\shots\\test0001", "C:\\shots\\test0002"},
        {"test.png", "", "test", ".png", "test0001.png", "test0002.png"},
        {"C:\\my.shots\\test", "C:\\my.shots", "test", "", "C:\\my.shots\\test0001", "C:\\my.shots\\test0002"},
        {"C:\\a.b.c", "C:", "a.b", ".c", "C:\\a.b0001.c", "C:\\a.b0002.c"},
        {"C:\\x.gif", "C:", "x", ".gif", "C:\\x0001.gif", "C:\\x0002.gif"},
        {"\\x.gif", "", "x", ".gif", "x0001.gif", "x0002.gif"},
        {"dir/sub.d/pic", "", "dir/sub", ".d/pic", "dir/sub0001.d/pic", "dir/sub0002.d/pic"},
        {".hidden", "", "", ".hidden", "0001.hidden", "0002.hidden"},
        {"C:\\shots\\", "C:\\shots", "", "", "C:\\shots\\0001", "C:\\shots\\0002"},
    };
    for (const auto& c : cases) {
        const FileNameParts parts = SplitFileName(c.name);
        EXPECT_EQ(c.folder, parts.folder) << c.name;
        EXPECT_EQ(c.baseName, parts.baseName) << c.name;
        EXPECT_EQ(c.extension, parts.extension) << c.name;
        EXPECT_EQ(c.first, MakeNumberedName(parts, 1)) << c.name;
        EXPECT_EQ(c.second, MakeNumberedName(parts, 2)) << c.name;
    }
}

TEST(NumberedNames, CounterWidth)
{
    const FileNameParts parts = SplitFileName("test.bmp");
    const std::pair<int, const char*> cases[] = {
        {1, "test0001.bmp"}, {42, "test0042.bmp"}, {9999, "test9999.bmp"},
        {10000, "test10000.bmp"}, {123456, "test123456.bmp"},
    };
    for (const auto& [n, name] : cases) EXPECT_EQ(name, MakeNumberedName(parts, n));
}

TEST(NumberedNames, DoubleByteTrailBytesAreNotSeparators)
{
    // In the Japanese code page 0x83 0x5C and 0x95 0x5C are single characters whose
    // trail byte is the backslash.
    FileNameParts parts = SplitFileNameInCodePage("C:\\d\\\x83\x5C" "x.bmp", 932);
    EXPECT_EQ("C:\\d", parts.folder);
    EXPECT_EQ("\x83\x5C" "x", parts.baseName);
    EXPECT_EQ(".bmp", parts.extension);
    parts = SplitFileNameInCodePage("C:\\\x95\x5C\\a.b.bmp", 932);
    EXPECT_EQ("C:\\\x95\x5C", parts.folder);
    EXPECT_EQ("a.b", parts.baseName);
    // The same bytes in a single-byte code page hold two backslashes.
    parts = SplitFileNameInCodePage("C:\\d\\\x83\x5C" "x.bmp", 1252);
    EXPECT_EQ("C:\\d\\\x83", parts.folder);
    EXPECT_EQ("x", parts.baseName);
}

TEST(NumberedNames, SessionSequence)
{
    const std::string full = "C:\\shots\\test.bmp";
    const FileNameParts parts = SplitFileName(full);
    struct Step {
        int taken;
        const char* target;
        bool moveFirst;
    };
    const Step steps[] = {
        {0, "C:\\shots\\test.bmp", false},
        {1, "C:\\shots\\test0002.bmp", true},
        {2, "C:\\shots\\test0003.bmp", false},
        {9999, "C:\\shots\\test10000.bmp", false},
    };
    for (const auto& s : steps) {
        const NumberedTarget next = NextNumberedTarget(full, parts, s.taken);
        EXPECT_EQ(s.target, next.target) << s.taken;
        EXPECT_EQ(s.moveFirst, next.moveFirst) << s.taken;
        if (s.moveFirst) {
            EXPECT_EQ("C:\\shots\\test0001.bmp", next.firstNumbered);
        }
    }
}

} // namespace
