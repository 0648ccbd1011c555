/*
 * Checks the naming of numbered output files with tables of inputs and expected results. A full
 * name is first split into folder, base name and extension; those parts then feed the building of
 * a numbered name, the search for a free number and the choice of names for the next image of a
 * session. Which names are taken comes from a predicate over a set of strings, so each row states
 * its own situation. The expectations do not stop a test, so one wrong row does not hide the rows
 * after it.
 */
#include "outputs/NumberedNames.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

namespace {

// One row: the input, its three expected parts and two names rebuilt from them. Rows are filled by
// position, so a change in the order of the fields needs the same change in the table.
struct SplitCase {
    const char* name;
    const char* folder;
    const char* baseName;
    // Includes its dot and starts at the last dot after the last separator: "C:\\a.b.c" gives
    // ".c", while "C:\\my.shots\\test" gives an empty extension because its dot belongs to the
    // folder.
    const char* extension;
    const char* first;  // numbered name 1
    const char* second; // numbered name 2
};

TEST(NumberedNames, SplitAndNumber)
{
    // Rebuilding puts a backslash after the folder unless the folder is empty, a root or a bare
    // drive. So "dir/sub.d/pic" comes back as "dir/sub.d\\pic0001", its last slash replaced, while
    // "D:shot.bmp" becomes "D:shot0001.bmp" and stays relative to the drive's current folder.
    const SplitCase cases[] = {
        {"C:\\shots\\test.bmp", "C:\\shots", "test", ".bmp", "C:\\shots\\test0001.bmp", "C:\\shots\\test0002.bmp"},
        {"C:\\shots\\test", "C:\\shots", "test", "", "C:\\shots\\test0001", "C:\\shots\\test0002"},
        {"test.png", "", "test", ".png", "test0001.png", "test0002.png"},
        {"C:\\my.shots\\test", "C:\\my.shots", "test", "", "C:\\my.shots\\test0001", "C:\\my.shots\\test0002"},
        {"C:\\a.b.c", "C:\\", "a.b", ".c", "C:\\a.b0001.c", "C:\\a.b0002.c"},
        // A root keeps its separator, and a drive its current folder.
        {"C:\\x.gif", "C:\\", "x", ".gif", "C:\\x0001.gif", "C:\\x0002.gif"},
        {"C:/x.gif", "C:/", "x", ".gif", "C:/x0001.gif", "C:/x0002.gif"},
        {"\\x.gif", "\\", "x", ".gif", "\\x0001.gif", "\\x0002.gif"},
        {"/x.gif", "/", "x", ".gif", "/x0001.gif", "/x0002.gif"},
        {"D:shot.bmp", "D:", "shot", ".bmp", "D:shot0001.bmp", "D:shot0002.bmp"},
        {"\\\\server\\share\\x.gif", "\\\\server\\share", "x", ".gif", "\\\\server\\share\\x0001.gif",
         "\\\\server\\share\\x0002.gif"},
        {"dir/sub.d/pic", "dir/sub.d", "pic", "", "dir/sub.d\\pic0001", "dir/sub.d\\pic0002"},
        {"C:\\my.pics/shot", "C:\\my.pics", "shot", "", "C:\\my.pics\\shot0001", "C:\\my.pics\\shot0002"},
        {"C:/a.b\\c.d/e.png", "C:/a.b\\c.d", "e", ".png", "C:/a.b\\c.d\\e0001.png", "C:/a.b\\c.d\\e0002.png"},
        // The system drops trailing dots and spaces from a name.
        {"C:\\shots\\shot.bmp.", "C:\\shots", "shot", ".bmp", "C:\\shots\\shot0001.bmp", "C:\\shots\\shot0002.bmp"},
        {"shot.bmp . ", "", "shot", ".bmp", "shot0001.bmp", "shot0002.bmp"},
        {"C:\\shots\\shot...", "C:\\shots", "shot", "", "C:\\shots\\shot0001", "C:\\shots\\shot0002"},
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
    // Four digits are a minimum, filled with zeros: 42 gives 0042, and 10000 takes a fifth digit
    // instead of being cut or wrapping round.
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
    // The separator is the backslash before 0x83. A search byte by byte would stop at the 0x5C
    // after it and cut the character in two.
    EXPECT_EQ("C:\\d", parts.folder);
    EXPECT_EQ("\x83\x5C" "x", parts.baseName);
    EXPECT_EQ(".bmp", parts.extension);
    parts = SplitFileNameInCodePage("C:\\\x95\x5C\\a.b.bmp", 932);
    // Here the folder itself ends in a trail byte 0x5C. Only the real separator after it is
    // dropped; removing one more would leave half a character.
    EXPECT_EQ("C:\\\x95\x5C", parts.folder);
    EXPECT_EQ("a.b", parts.baseName);
    // The same bytes in a single-byte code page hold two backslashes.
    parts = SplitFileNameInCodePage("C:\\d\\\x83\x5C" "x.bmp", 1252);
    EXPECT_EQ("C:\\d\\\x83", parts.folder);
    EXPECT_EQ("x", parts.baseName);
}

// The names in `names` exist already; nothing else does.
NameTaken Existing(std::set<std::string> names)
{
    // The set is moved into the closure, so the predicate stays valid after this function returns.
    // Names match by exact spelling, including case and the kind of separator.
    return [names = std::move(names)](const std::string& name) { return names.count(name) > 0; };
}

TEST(NumberedNames, FirstFreeNumber)
{
    const FileNameParts parts = SplitFileName("C:\\shots\\test.bmp");
    const struct {
        std::set<std::string> existing;
        // The search starts here and does not look lower: with only 0002 taken, starting at 1
        // gives 1 and starting at 2 gives 3.
        int from;
        int free;
    } cases[] = {
        {{}, 1, 1},
        {{"C:\\shots\\test0001.bmp"}, 1, 2},
        {{"C:\\shots\\test0001.bmp", "C:\\shots\\test0002.bmp", "C:\\shots\\test0003.bmp"}, 1, 4},
        {{"C:\\shots\\test0002.bmp"}, 1, 1},
        {{"C:\\shots\\test0002.bmp"}, 2, 3},
        {{"C:\\shots\\test.bmp", "C:\\shots\\test0001"}, 1, 1},
        {{"C:\\shots\\test9999.bmp"}, 9999, 10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.free, FirstFreeNumber(parts, c.from, Existing(c.existing))) << c.from << ", " << c.existing.size();
}

TEST(NumberedNames, SessionSequence)
{
    const std::string full = "C:\\shots\\test.bmp";
    const FileNameParts parts = SplitFileName(full);
    // Takes the digits as text, so the expected names do not depend on the number formatting under
    // test.
    const auto numbered = [](const char* digits) { return std::string("C:\\shots\\test") + digits + ".bmp"; };
    // The rows follow one pattern. A waiting first file gets the lowest free number from 1, and
    // the image gets the lowest free number above both its count of predecessors and the first
    // file's number. With two images before and 0001 and 0002 taken, the first file moves to 0003
    // and the image gets 0004. Without a waiting file, a gap at 0001 stays open.
    const struct {
        const char* what;
        int count;         // images before this one
        bool firstWaiting; // the first of them was written under the plain name and not moved yet
        std::set<std::string> existing;
        std::string target;
        std::string firstNumbered; // where the first file moves; empty: no move
    } cases[] = {
        {"first image", 0, false, {}, full, ""},
        {"first image over a file of the plain name", 0, false, {full}, full, ""},
        {"second image", 1, true, {full}, numbered("0002"), numbered("0001")},
        {"second image, the first not written", 1, false, {}, numbered("0002"), ""},
        {"second image, another program's file under the plain name", 1, false, {full}, numbered("0002"), ""},
        {"second image after a session of one", 1, true, {full, numbered("0001")}, numbered("0003"),
         numbered("0002")},
        {"second image after a session of three", 1, true,
         {full, numbered("0001"), numbered("0002"), numbered("0003")}, numbered("0005"), numbered("0004")},
        {"second image, 0002 taken", 1, true, {full, numbered("0002")}, numbered("0003"), numbered("0001")},
        {"third image", 2, false, {numbered("0001"), numbered("0002")}, numbered("0003"), ""},
        {"third image, the first not written", 2, false, {numbered("0002")}, numbered("0003"), ""},
        {"third image, 0003 taken", 2, false, {numbered("0001"), numbered("0002"), numbered("0003")},
         numbered("0004"), ""},
        // A first file whose move was refused is moved at a later image.
        {"third image, the first still waiting", 2, true, {full, numbered("0002")}, numbered("0003"),
         numbered("0001")},
        {"third image, the first still waiting, 0001 taken meanwhile", 2, true,
         {full, numbered("0001"), numbered("0002")}, numbered("0004"), numbered("0003")},
        {"fifth image, the first still waiting", 4, true,
         {full, numbered("0002"), numbered("0003"), numbered("0004")}, numbered("0005"), numbered("0001")},
        {"10000th image", 9999, false, {}, numbered("10000"), ""},
    };
    for (const auto& c : cases) {
        // Adds the row's description to each failure below, since the expectations print no row of
        // their own.
        SCOPED_TRACE(c.what);
        const NumberedTarget next = NextNumberedTarget(full, parts, c.count, c.firstWaiting, Existing(c.existing));
        EXPECT_EQ(c.target, next.target);
        // Ties the returned number to the returned name. The first image has the plain name, so
        // its number is not checked.
        EXPECT_EQ(c.target, c.count ? MakeNumberedName(parts, next.number) : full);
        EXPECT_EQ(!c.firstNumbered.empty(), next.moveFirst);
        // The name and number for the first file are checked only when a move is asked for.
        if (next.moveFirst) {
            EXPECT_EQ(c.firstNumbered, next.firstNumbered);
            EXPECT_EQ(c.firstNumbered, MakeNumberedName(parts, next.firstNumber));
        }
    }
}

} // namespace
