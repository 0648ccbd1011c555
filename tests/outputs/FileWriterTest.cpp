// The one place that writes the outputs' files, on the system's own file functions:
// a file at the plain name is replaced only by a complete one, a numbered name is
// never replaced, and whatever fails leaves only what was there before, with the
// system's reason in GetLastError.
#include "outputs/FileWriter.h"
#include "tests/outputs/OutputTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using outputtest::ReadText;
using outputtest::ScratchFolder;
using outputtest::WriteText;

namespace {

// A writer that writes `text` to the file it is given; when `failWith` is set it stops
// after half of it and fails with that reason, as a disk that fills up does.
FileContentWriter Writer(const std::string& text, DWORD failWith = ERROR_SUCCESS)
{
    return [=](HANDLE file) {
        const DWORD bytes = DWORD(failWith ? text.size() / 2 : text.size());
        DWORD written = 0;
        const bool ok = WriteFile(file, text.data(), bytes, &written, nullptr) && written == bytes;
        if (failWith) SetLastError(failWith);
        return ok && !failWith;
    };
}

// Opens path as virus scanners and sync clients open a new file: for reading, sharing
// reading only; INVALID_HANDLE_VALUE (the reason in GetLastError) when it cannot.
HANDLE OpenAsScanner(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Another program's hold on a file it opened, let go after `ms` milliseconds.
class HeldFor {
public:
    HeldFor(HANDLE file, DWORD ms) : m_letGo([file, ms] {
        Sleep(ms);
        CloseHandle(file);
    })
    {
    }
    ~HeldFor() { m_letGo.join(); }
    HeldFor(const HeldFor&) = delete;
    HeldFor& operator=(const HeldFor&) = delete;

private:
    std::thread m_letGo;
};

class FileWriterTest : public ::testing::Test {
protected:
    NumberedName Numbered() const
    {
        return [this](int number) { return m_folder / ("shot" + std::to_string(number) + ".bmp").c_str(); };
    }

    ScratchFolder m_folder{"kvor_file_writer"};
};

TEST_F(FileWriterTest, PlainNameIsReplacedOnlyByACompleteFile)
{
    struct Case {
        const char* what;
        const char* before;  // the file at the name before, or null for none
        DWORD failWith;
        bool written;
        const char* after;   // the file at the name after, or null for none
        DWORD error;         // GetLastError after a failure
    };
    const Case cases[] = {
        {"new name", nullptr, ERROR_SUCCESS, true, "the new picture", ERROR_SUCCESS},
        {"old file replaced", "the old picture, longer than the new", ERROR_SUCCESS, true, "the new picture",
         ERROR_SUCCESS},
        {"cut off, old file kept", "the old picture", ERROR_DISK_FULL, false, "the old picture", ERROR_DISK_FULL},
        {"cut off, no file", nullptr, ERROR_DISK_FULL, false, nullptr, ERROR_DISK_FULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = m_folder / "shot.bmp";
        DeleteFileA(target.c_str());
        if (c.before) WriteText(target, c.before);
        FileIdentity identity;
        EXPECT_EQ(c.written, WriteReplacing(target, Writer("the new picture", c.failWith), &identity));
        if (!c.written) {
            EXPECT_EQ(c.error, GetLastError());
        }
        EXPECT_EQ(c.written, identity.known);
        EXPECT_EQ(c.after ? std::vector<std::string>{"shot.bmp"} : std::vector<std::string>{}, m_folder.Files());
        if (c.after) {
            EXPECT_EQ(c.after, ReadText(target));
        }
        if (c.written) {
            EXPECT_TRUE(identity == IdentifyFile(target));
        }
    }
}

TEST_F(FileWriterTest, FileHeldOpenElsewhereIsKeptAndTheReasonGiven)
{
    const std::string target = m_folder / "held.bmp";
    WriteText(target, "the viewer's picture");
    HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_FALSE(WriteReplacing(target, Writer("the new picture")));
    const DWORD error = GetLastError();
    CloseHandle(held);
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), error);
    EXPECT_EQ("the viewer's picture", ReadText(target));
    EXPECT_EQ(std::vector<std::string>{"held.bmp"}, m_folder.Files());
}

TEST_F(FileWriterTest, MissingFolderCreatesNothing)
{
    const std::string target = m_folder / "no such folder\\shot.bmp";
    std::string taken;
    EXPECT_FALSE(WriteReplacing(target, Writer("the new picture")));
    EXPECT_EQ(DWORD(ERROR_PATH_NOT_FOUND), GetLastError());
    EXPECT_FALSE(WriteNumbered([&](int) { return target; }, 1, Writer("the new picture"), taken));
    EXPECT_EQ(DWORD(ERROR_PATH_NOT_FOUND), GetLastError());
    EXPECT_TRUE(m_folder.Files().empty());
}

// While the file is written no other program can open it: none reads it half-written.
TEST_F(FileWriterTest, TemporaryFileIsOpenToNobodyWhileWritten)
{
    const FileContentWriter write = Writer("the new picture");
    DWORD openedElsewhere = ERROR_SUCCESS;
    ASSERT_TRUE(WriteReplacing(m_folder / "shot.bmp", [&](HANDLE file) {
        const std::vector<std::string> files = m_folder.Files();
        if (files.size() != 1) return false;
        HANDLE other = OpenAsScanner(m_folder / files[0].c_str());
        openedElsewhere = other == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
        return write(file);
    }));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), openedElsewhere);
    EXPECT_EQ("the new picture", ReadText(m_folder / "shot.bmp"));
}

// A virus scanner or sync client that opens a file for a moment delays the move, but
// makes no write fail; a hold of more than about a second does, leaving no temporary
// file once it is let go.
TEST_F(FileWriterTest, FileHeldForAMomentIsWaitedFor)
{
    struct Case {
        const char* what;
        bool holdTemporary; // the complete temporary file, else the file at the target's name
        DWORD holdMs;
        bool written;
    };
    const Case cases[] = {
        {"old file at the name", false, 300, true},
        {"complete temporary file", true, 300, true},
        {"complete temporary file, held long", true, 1600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& leaf : m_folder.Files()) DeleteFileA((m_folder / leaf.c_str()).c_str());
        const std::string target = m_folder / "shot.bmp";
        std::unique_ptr<HeldFor> hold;
        if (!c.holdTemporary) {
            WriteText(target, "the old picture");
            hold = std::make_unique<HeldFor>(OpenAsScanner(target), c.holdMs);
        }
        // The scanner looks whenever a name is asked for, and opens the temporary file
        // the first time it can: once it is complete.
        const NumberedName looked = [&](int) {
            const std::vector<std::string> files = m_folder.Files();
            if (c.holdTemporary && !hold && files.size() == 1) {
                HANDLE file = OpenAsScanner(m_folder / files[0].c_str());
                if (file != INVALID_HANDLE_VALUE) hold = std::make_unique<HeldFor>(file, c.holdMs);
            }
            return target;
        };
        std::string taken;
        const bool written = c.holdTemporary ? WriteNumbered(looked, 1, Writer("the new picture"), taken)
                                             : WriteReplacing(target, Writer("the new picture"));
        const DWORD error = GetLastError();
        EXPECT_TRUE(hold) << "the other program held the file";
        hold.reset();
        EXPECT_EQ(c.written, written);
        if (c.written) {
            EXPECT_EQ("the new picture", ReadText(target));
            EXPECT_EQ(std::vector<std::string>{"shot.bmp"}, m_folder.Files());
        } else {
            EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), error);
            EXPECT_TRUE(m_folder.Files().empty());
        }
    }
}

// The temporary file is made in the folder the target is in however the name reaches
// it, so that it is put in place by a rename on the same volume.
TEST_F(FileWriterTest, TemporaryFileIsMadeInTheTargetsFolder)
{
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    if (std::toupper(static_cast<unsigned char>(current[0])) == 'C')
        GTEST_SKIP() << "the current folder " << current << " must be on another drive than C:";
    // Drive C's current folder, which a name such as "C:shot.bmp" is relative to.
    ASSERT_EQ('C', m_folder.Path()[0]);
    SetEnvironmentVariableA("=C:", m_folder.Path().c_str());
    const std::string inFolder = m_folder.Path().substr(2);
    const std::string targets[] = {
        m_folder / "shot.bmp",
        "C:shot.bmp",
        "C:" + inFolder + "/shot.bmp",
        "C:" + inFolder + "\\shot.bmp. ",
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        // What the folder holds besides the picture while it is written.
        std::vector<std::string> temporaries;
        const FileContentWriter write = Writer("the new picture");
        EXPECT_TRUE(WriteReplacing(target, [&](HANDLE file) {
            for (const std::string& leaf : m_folder.Files())
                if (leaf != "shot.bmp") temporaries.push_back(leaf);
            return write(file);
        })) << GetLastError();
        EXPECT_EQ(1u, temporaries.size()) << "the temporary file in the target's folder";
        EXPECT_EQ("the new picture", ReadText(m_folder / "shot.bmp"));
        EXPECT_EQ(std::vector<std::string>{"shot.bmp"}, m_folder.Files());
    }
    SetEnvironmentVariableA("=C:", nullptr);
}

// Every name the system's ANSI calls take, up to MAX_PATH - 1 characters, is written,
// also where the folder leaves a short file part little room.
TEST_F(FileWriterTest, NamesUpToTheLongestTheSystemTakesAreWritten)
{
    for (size_t length = 253; length <= MAX_PATH - 1; ++length) {
        SCOPED_TRACE(length);
        const std::string folder = m_folder.Path() + "\\" + std::string(length - m_folder.Path().size() - 7, 'f');
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
        const std::string target = folder + "\\a.bmp";
        ASSERT_EQ(length, target.size());
        EXPECT_TRUE(WriteReplacing(target, Writer("the new picture"))) << GetLastError();
        EXPECT_EQ("the new picture", ReadText(target));
        // Its numbered names while they fit.
        const NumberedName numbered = [&](int number) { return folder + "\\a000" + std::to_string(number) + ".bmp"; };
        std::string taken;
        if (numbered(1).size() <= MAX_PATH - 1) {
            EXPECT_TRUE(WriteNumbered(numbered, 1, Writer("the next picture"), taken)) << GetLastError();
            EXPECT_EQ(numbered(1), taken);
            EXPECT_EQ("the next picture", ReadText(numbered(1)));
        }
        DeleteFileA(target.c_str());
        DeleteFileA(numbered(1).c_str());
        EXPECT_TRUE(RemoveDirectoryA(folder.c_str())) << "only the files written were left in it";
    }
}

// Where the folder leaves room for a one-letter temporary name only and every such name
// is taken, the write fails with the system's reason rather than trying names forever.
TEST_F(FileWriterTest, EveryTemporaryNameTakenFailsTheWrite)
{
    const std::string folder = m_folder.Path() + "\\" + std::string(MAX_PATH - 4 - m_folder.Path().size(), 'f');
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
    const std::string hexDigits = "0123456789abcdef";
    for (char digit : hexDigits) WriteText(folder + "\\" + digit, "the user's");
    const std::string target = folder + "\\a";
    ASSERT_EQ(size_t(MAX_PATH - 1), target.size());

    EXPECT_FALSE(WriteReplacing(target, Writer("the new picture")));
    EXPECT_EQ(DWORD(ERROR_FILE_EXISTS), GetLastError());
    for (char digit : hexDigits) EXPECT_EQ("the user's", ReadText(folder + "\\" + digit)) << digit;
    for (char digit : hexDigits) DeleteFileA((folder + "\\" + digit).c_str());
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str())) << "nothing else was left in it";
}

// Another program creates the free number while the file is written: it is kept, and
// the file takes the next free number.
TEST_F(FileWriterTest, NumberedNameIsNeverReplaced)
{
    WriteText(Numbered()(3), "an earlier session's");
    const FileContentWriter write = Writer("the new picture");
    std::string taken;
    ASSERT_TRUE(WriteNumbered(Numbered(), 2, [&](HANDLE file) {
        WriteText(Numbered()(2), "another program's");
        return write(file);
    }, taken));
    EXPECT_EQ(Numbered()(4), taken);
    EXPECT_EQ("another program's", ReadText(Numbered()(2)));
    EXPECT_EQ("an earlier session's", ReadText(Numbered()(3)));
    EXPECT_EQ("the new picture", ReadText(taken));
    EXPECT_EQ((std::vector<std::string>{"shot2.bmp", "shot3.bmp", "shot4.bmp"}), m_folder.Files());

    EXPECT_FALSE(WriteNumbered(Numbered(), 5, Writer("cut off", ERROR_DISK_FULL), taken));
    EXPECT_EQ(DWORD(ERROR_DISK_FULL), GetLastError());
    EXPECT_EQ((std::vector<std::string>{"shot2.bmp", "shot3.bmp", "shot4.bmp"}), m_folder.Files());
}

// The session's own file moves to the first free number; a file that is no longer
// it (replaced by a copy alike to the last byte and write time, or deleted) stays.
TEST_F(FileWriterTest, OnlyTheSameFileMovesToANumber)
{
    struct Case {
        const char* what;
        void (*change)(const std::string& plain);
        MoveOutcome outcome;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&) {}, MoveOutcome::Moved, {"shot1.bmp", "shot2.bmp"}},
        {"replaced by a copy",
         [](const std::string& plain) {
             const std::string copy = plain + ".copy";
             ASSERT_TRUE(CopyFileA(plain.c_str(), copy.c_str(), FALSE));
             ASSERT_TRUE(MoveFileExA(copy.c_str(), plain.c_str(), MOVEFILE_REPLACE_EXISTING));
         },
         MoveOutcome::NotTheSameFile, {"shot.bmp", "shot1.bmp"}},
        {"rewritten", [](const std::string& plain) { WriteText(plain, "another program's picture"); },
         MoveOutcome::NotTheSameFile, {"shot.bmp", "shot1.bmp"}},
        {"deleted", [](const std::string& plain) { ASSERT_TRUE(DeleteFileA(plain.c_str())); },
         MoveOutcome::NotTheSameFile, {"shot1.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string plain = m_folder / "shot.bmp";
        for (const auto& leaf : m_folder.Files()) DeleteFileA((m_folder / leaf.c_str()).c_str());
        FileIdentity identity;
        ASSERT_TRUE(WriteReplacing(plain, Writer("the session's picture"), &identity));
        WriteText(Numbered()(1), "an earlier session's");
        c.change(plain);
        std::string movedTo;
        EXPECT_EQ(c.outcome, MoveToNumberIfSameFile(plain, identity, Numbered(), 1, movedTo));
        EXPECT_EQ(c.files, m_folder.Files());
        EXPECT_EQ("an earlier session's", ReadText(Numbered()(1)));
        if (c.outcome == MoveOutcome::Moved) {
            EXPECT_EQ(Numbered()(2), movedTo);
            EXPECT_EQ("the session's picture", ReadText(movedTo));
        }
    }
}

// The session's first file, which a scanner holds for a moment once it is written,
// still moves to its number.
TEST_F(FileWriterTest, FirstFileHeldForAMomentStillMovesToItsNumber)
{
    const std::string plain = m_folder / "shot.bmp";
    FileIdentity identity;
    ASSERT_TRUE(WriteReplacing(plain, Writer("the session's picture"), &identity));
    HANDLE scanned = OpenAsScanner(plain);
    ASSERT_NE(INVALID_HANDLE_VALUE, scanned);
    HeldFor hold(scanned, 300);
    std::string movedTo;
    EXPECT_EQ(MoveOutcome::Moved, MoveToNumberIfSameFile(plain, identity, Numbered(), 1, movedTo));
    EXPECT_EQ(Numbered()(1), movedTo);
    EXPECT_EQ(std::vector<std::string>{"shot1.bmp"}, m_folder.Files());
}

} // namespace
