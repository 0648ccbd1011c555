#include "outputs/FileNameCheck.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using Fault = FileNameFault;

struct CheckCase {
    const char* name;
    Fault fault;
    const char* device; // the device the file part stands for; empty for none
};

const CheckCase kCases[] = {
    {"C:\\shots\\shot.png", Fault::None, ""},
    {"shot", Fault::None, ""},
    {"C:\\shots\\ shot.bmp", Fault::None, ""},
    {"C:\\shots\\shot.bmp.", Fault::None, ""},
    {"C:\\shots\\nul.png", Fault::DeviceName, "NUL"},
    {"aux.gif", Fault::DeviceName, "AUX"},
    {"C:\\shots\\COM1.jpg", Fault::DeviceName, "COM1"},
    {"CON.bmp", Fault::DeviceName, "CON"},
    {"C:\\shots\\con .txt", Fault::DeviceName, "CON"},
    {"C:\\shots\\con.png.bak", Fault::DeviceName, "CON"},
    {"Lpt9", Fault::DeviceName, "LPT9"},
    {"C:\\shots\\prn", Fault::DeviceName, "PRN"},
    {"C:\\shots\\nul ", Fault::DeviceName, "NUL"},
    {"C:\\shots\\Com9. .", Fault::DeviceName, "COM9"},
    {"C:/shots/aux", Fault::DeviceName, "AUX"},
    {"C:nul.png", Fault::DeviceName, "NUL"},
    {"C:\\shots\\nul:", Fault::DeviceName, "NUL"},
    {"C:\\shots\\COM10.png", Fault::None, ""},
    {"C:\\shots\\COM0.png", Fault::None, ""},
    {"C:\\shots\\LPT.png", Fault::None, ""},
    {"C:\\shots\\console.bmp", Fault::None, ""},
    {"C:\\shots\\nulx.png", Fault::None, ""},
    {"C:\\shots\\con x.png", Fault::None, ""},
    {"C:\\nul\\shot.bmp", Fault::None, ""},
    // Superscript digits (code page 1252) and the console's own names are devices too.
    {"C:\\shots\\COM\xB9.png", Fault::DeviceName, "COM\xB9"},
    {"com\xB2", Fault::DeviceName, "COM\xB2"},
    {"C:\\shots\\LPT\xB3.bmp", Fault::DeviceName, "LPT\xB3"},
    {"C:/shots/lpt\xB9 .gif", Fault::DeviceName, "LPT\xB9"},
    {"C:\\shots\\CONIN$", Fault::DeviceName, "CONIN$"},
    {"conout$.bmp", Fault::DeviceName, "CONOUT$"},
    {"C:\\shots\\COM\xB9\xB9.png", Fault::None, ""},
    {"C:\\shots\\CONIN.png", Fault::None, ""},
    {"C:\\shots\\CONOUT$x.bmp", Fault::None, ""},
    // A stream after the file name: a file cannot be moved into one.
    {"C:\\shots\\shot.bmp:thumb", Fault::Stream, ""},
    {"shot.bmp:thumb", Fault::Stream, ""},
    {"C:shot.bmp:thumb", Fault::Stream, ""},
    {"C:\\shots\\shot:thumb.png", Fault::Stream, ""},
    {"C:\\shots\\shot.bmp::$DATA", Fault::Stream, ""},
    {"C:shot.bmp", Fault::None, ""},
    {"C:\\shots\\", Fault::NoFilePart, ""},
    {"C:\\shots/", Fault::NoFilePart, ""},
    {"C:\\shots\\.", Fault::NoFilePart, ""},
    {"C:\\shots\\..", Fault::NoFilePart, ""},
    {"C:\\shots\\ . ", Fault::NoFilePart, ""},
    {"C:", Fault::NoFilePart, ""},
    {"\\", Fault::NoFilePart, ""},
    {"", Fault::Blank, ""},
    {"   ", Fault::Blank, ""},
    {"C:\\shots\\   ", Fault::Blank, ""},
    {"C:\\shots/  ", Fault::Blank, ""},
};

const char* FaultName(Fault fault)
{
    switch (fault) {
    case Fault::None: return "None";
    case Fault::Blank: return "Blank";
    case Fault::NoFilePart: return "NoFilePart";
    case Fault::DeviceName: return "DeviceName";
    case Fault::Stream: return "Stream";
    }
    return "?";
}

TEST(FileNameCheck, NamesThatNameNoFileOfTheirOwn)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.name + "\"");
        EXPECT_STREQ(FaultName(c.fault), FaultName(CheckFileName(c.name)));
        EXPECT_EQ(c.device, DeviceOfFileName(c.name));
    }
}

TEST(FileNameCheck, RefusalNamesTheNameAndTheProblem)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.name + "\"");
        const std::string refusal = FileNameRefusal(c.name);
        if (c.fault == Fault::None || c.fault == Fault::Blank) {
            EXPECT_EQ("", refusal);
            continue;
        }
        EXPECT_NE(std::string::npos, refusal.find(std::string("\"") + c.name + "\"")) << refusal;
        const char* problem = c.fault == Fault::DeviceName ? "device" : c.fault == Fault::Stream ? "stream" : "folder";
        EXPECT_NE(std::string::npos, refusal.find(problem)) << refusal;
        EXPECT_NE(std::string::npos, refusal.find(c.device)) << refusal;
    }
}

// A name whose numbered names (four digits more) would be longer than the system's
// longest, MAX_PATH - 1 characters, is refused for a session of several images only;
// the box names it, says the names would be too long and how long they may be.
TEST(FileNameCheck, NumberedNamesMustFitTheSystemsLongestName)
{
    const std::string root = "C:\\";
    for (size_t length = 253; length <= MAX_PATH + 1; ++length) {
        SCOPED_TRACE(length);
        const std::string name = root + std::string(length - root.size() - 4, 'f') + ".bmp";
        ASSERT_EQ(length, name.size());
        const bool fits = length + 4 <= MAX_PATH - 1;
        EXPECT_EQ("", FileNameRefusal(name, false));
        const std::string refusal = FileNameRefusal(name, true);
        EXPECT_EQ(fits, refusal.empty()) << refusal;
        if (!fits) {
            EXPECT_NE(std::string::npos, refusal.find("\"" + name + "\"")) << refusal;
            EXPECT_NE(std::string::npos, refusal.find("too long")) << refusal;
            EXPECT_NE(std::string::npos, refusal.find("259")) << refusal;
        }
    }
    // A relative name is as long as the full name the system makes of it.
    char current[MAX_PATH];
    const DWORD currentLength = GetCurrentDirectoryA(MAX_PATH, current);
    ASSERT_GT(currentLength, 3u);
    const std::string relative(MAX_PATH - 1 - 4 - (currentLength + 1) + 1, 'r');
    EXPECT_NE("", FileNameRefusal(relative, true));
    EXPECT_EQ("", FileNameRefusal(relative.substr(1), true));
    // Other faults keep their own refusal.
    EXPECT_NE(std::string::npos, FileNameRefusal("C:\\nul.bmp", true).find("device"));
}

TEST(FileNameCheck, DoubleByteTrailBytesAreNotSeparators)
{
    // In the Japanese code page 0x83 0x5C is one character whose trail byte is the
    // backslash: the name ends in a file part, not in a separator.
    EXPECT_STREQ("None", FaultName(CheckFileNameInCodePage("C:\\d\\\x83\x5C", 932)));
    EXPECT_STREQ("NoFilePart", FaultName(CheckFileNameInCodePage("C:\\d\\\x83\x5C", 1252)));
    EXPECT_STREQ("DeviceName", FaultName(CheckFileNameInCodePage("C:\\\x83\x5C\\nul.png", 932)));
}

TEST(FileNameCheck, SuperscriptDigitsAreReadInTheCodePage)
{
    // 0xB9 is a superscript one in code page 1252; in 1251 it is the numero sign.
    EXPECT_STREQ("DeviceName", FaultName(CheckFileNameInCodePage("C:\\COM\xB9.png", 1252)));
    EXPECT_STREQ("None", FaultName(CheckFileNameInCodePage("C:\\COM\xB9.png", 1251)));
}

} // namespace
