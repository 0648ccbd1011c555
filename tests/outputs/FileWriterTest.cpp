// The one place that writes the outputs' files, on the system's own file functions:
// a file at the plain name is replaced only by a complete one, a numbered name is
// never replaced, and whatever fails leaves only what was there before, with the
// system's reason in GetLastError.
#include "outputs/FileWriter.h"
#include "tests/outputs/OutputTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using outputtest::HeldFor;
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

// Another program that opens each temporary file ("~...") of folder the instant it can, as
// a scanner does the moment its writer lets go of a new file, and keeps it holdMs.
class TemporaryFileScanner {
public:
    TemporaryFileScanner(const ScratchFolder& folder, DWORD holdMs) : m_watch([this, &folder, holdMs] {
        while (!m_stop) {
            for (const std::string& leaf : folder.Files()) {
                if (leaf[0] != '~') continue;
                HANDLE file = OpenOnceLetGo(folder / leaf.c_str());
                if (file == INVALID_HANDLE_VALUE) continue;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_opened.push_back(leaf);
                }
                Sleep(holdMs);
                CloseHandle(file);
            }
        }
    })
    {
    }
    ~TemporaryFileScanner()
    {
        m_stop = true;
        m_watch.join();
    }
    TemporaryFileScanner(const TemporaryFileScanner&) = delete;
    TemporaryFileScanner& operator=(const TemporaryFileScanner&) = delete;

    std::vector<std::string> Opened()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_opened;
    }

private:
    // Tried again at once while its writer keeps it to itself; INVALID_HANDLE_VALUE
    // once it is gone or the scanner is stopped.
    HANDLE OpenOnceLetGo(const std::string& path) const
    {
        for (;;) {
            HANDLE file = OpenAsScanner(path);
            if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION || m_stop) return file;
        }
    }

    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_opened;
    std::thread m_watch;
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

// A virus scanner or sync client that holds the old file at the name for a moment
// delays the write, but makes it fail only when it holds it for more than about a
// second; the old file is kept then, and no temporary file is left.
TEST_F(FileWriterTest, FileHeldForAMomentIsWaitedFor)
{
    struct Case {
        const char* what;
        DWORD holdMs;
        bool written;
    };
    const Case cases[] = {
        {"old file at the name", 300, true},
        {"old file at the name, held long", 1600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = m_folder / "shot.bmp";
        WriteText(target, "the old picture");
        bool written;
        DWORD error;
        {
            HeldFor hold(OpenAsScanner(target), c.holdMs);
            written = WriteReplacing(target, Writer("the new picture"));
            error = GetLastError();
        }
        EXPECT_EQ(c.written, written);
        EXPECT_EQ(c.written ? "the new picture" : "the old picture", ReadText(target));
        if (!c.written) {
            EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), error);
        }
        EXPECT_EQ(std::vector<std::string>{"shot.bmp"}, m_folder.Files());
    }
}

// Once complete, the file is still open to nobody until it has its name: a program that
// opens each new file the moment its writer lets go of it never holds it under the
// temporary name, however long it would keep it.
TEST_F(FileWriterTest, CompleteTemporaryFileIsOpenToNobodyUntilItHasItsName)
{
    const std::string target = m_folder / "shot.bmp";
    std::vector<DWORD> openedElsewhere;
    std::unique_ptr<HeldFor> hold;
    // The other program looks at the temporary file whenever a name is asked for: it is
    // complete then.
    const NumberedName looked = [&](int) {
        for (const std::string& leaf : m_folder.Files()) {
            if (leaf[0] != '~') continue;
            HANDLE file = OpenAsScanner(m_folder / leaf.c_str());
            openedElsewhere.push_back(file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS);
            if (file != INVALID_HANDLE_VALUE && !hold) hold = std::make_unique<HeldFor>(file, 1600);
        }
        return target;
    };
    std::string taken;
    EXPECT_TRUE(WriteNumbered(looked, 1, Writer("the new picture"), taken)) << GetLastError();
    hold.reset();
    ASSERT_FALSE(openedElsewhere.empty());
    for (DWORD error : openedElsewhere) EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), error);
    EXPECT_EQ("the new picture", ReadText(target));
    EXPECT_EQ(std::vector<std::string>{"shot.bmp"}, m_folder.Files());
}

// Whether the file is put in place or given up, no other program ever opens it under its
// temporary name, and nothing of it is left: also while one keeps trying to.
TEST_F(FileWriterTest, NoOtherProgramOpensTheTemporaryFile)
{
    struct Case {
        const char* what;
        bool numbered;
        DWORD failWith;      // the writer's own failure, as a disk that fills up
        DWORD oldHeldMs;     // a scanner's hold on the old file at the name
        bool written;
        DWORD error;
    };
    const Case cases[] = {
        {"replacing", false, ERROR_SUCCESS, 0, true, ERROR_SUCCESS},
        {"numbered", true, ERROR_SUCCESS, 0, true, ERROR_SUCCESS},
        {"cut off", false, ERROR_DISK_FULL, 0, false, ERROR_DISK_FULL},
        {"old file held long", false, ERROR_SUCCESS, 1600, false, ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& leaf : m_folder.Files()) DeleteFileA((m_folder / leaf.c_str()).c_str());
        const std::string target = m_folder / "shot.bmp";
        WriteText(target, "the old picture");
        std::vector<std::string> opened;
        {
            TemporaryFileScanner scanner(m_folder, 1600);
            for (int attempt = 0; attempt < 3; ++attempt) {
                std::unique_ptr<HeldFor> hold;
                if (c.oldHeldMs) hold = std::make_unique<HeldFor>(OpenAsScanner(target), c.oldHeldMs);
                std::string taken;
                const bool written = c.numbered ? WriteNumbered(Numbered(), 1, Writer("the new picture", c.failWith), taken)
                                                : WriteReplacing(target, Writer("the new picture", c.failWith));
                const DWORD error = GetLastError();
                EXPECT_EQ(c.written, written) << attempt;
                if (!c.written) {
                    EXPECT_EQ(c.error, error) << attempt;
                }
            }
            opened = scanner.Opened();
        }
        EXPECT_EQ(std::vector<std::string>{}, opened) << "temporary files opened by the other program";
        std::vector<std::string> expected{"shot.bmp"};
        if (c.numbered) expected = {"shot.bmp", "shot1.bmp", "shot2.bmp", "shot3.bmp"};
        EXPECT_EQ(expected, m_folder.Files());
        EXPECT_EQ(c.written && !c.numbered ? "the new picture" : "the old picture", ReadText(target));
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
        "\\\\?\\" + m_folder / "shot.bmp",
        m_folder / "..\\" + m_folder.Path().substr(m_folder.Path().rfind('\\') + 1) + "\\shot.bmp",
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

// A temporary file's name always begins with "~", however little room the folder leaves
// for it, so that one a killed program leaves is never taken for the user's own.
TEST_F(FileWriterTest, TemporaryNameBeginsWithATilde)
{
    for (size_t room : {1, 2, 3, 5, 8, 12, 40}) {
        SCOPED_TRACE(room);
        // Names of up to MAX_PATH - 1 characters: the folder, a backslash, room characters.
        const std::string folder = m_folder.Path() + "\\" + std::string(MAX_PATH - 2 - room - m_folder.Path().size() - 1, 'f');
        ASSERT_EQ(MAX_PATH - 2 - room, folder.size());
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
        const std::string target = folder + "\\a";
        std::vector<std::string> temporaries;
        const FileContentWriter write = Writer("the new picture");
        EXPECT_TRUE(WriteReplacing(target, [&](HANDLE file) {
            WIN32_FIND_DATAA found;
            HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
            if (search != INVALID_HANDLE_VALUE) {
                do {
                    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) temporaries.push_back(found.cFileName);
                } while (FindNextFileA(search, &found));
                FindClose(search);
            }
            return write(file);
        })) << GetLastError();
        ASSERT_EQ(1u, temporaries.size());
        EXPECT_EQ('~', temporaries[0][0]) << temporaries[0];
        EXPECT_LE(temporaries[0].size(), room) << temporaries[0];
        EXPECT_EQ("the new picture", ReadText(target));
        DeleteFileA(target.c_str());
        EXPECT_TRUE(RemoveDirectoryA(folder.c_str())) << "only the file written was left in it";
    }
}

// Where the folder leaves room for a one-letter temporary name only and it is taken,
// the write fails with the system's reason rather than trying names forever, and no
// other file there is touched.
TEST_F(FileWriterTest, EveryTemporaryNameTakenFailsTheWrite)
{
    const std::string folder = m_folder.Path() + "\\" + std::string(MAX_PATH - 4 - m_folder.Path().size(), 'f');
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
    const std::string userNames = "~0123456789abcdef";
    for (char letter : userNames) WriteText(folder + "\\" + letter, "the user's");
    const std::string target = folder + "\\a";
    ASSERT_EQ(size_t(MAX_PATH - 1), target.size());

    EXPECT_FALSE(WriteReplacing(target, Writer("the new picture")));
    EXPECT_EQ(DWORD(ERROR_FILE_EXISTS), GetLastError());
    for (char letter : userNames) EXPECT_EQ("the user's", ReadText(folder + "\\" + letter)) << letter;
    for (char letter : userNames) DeleteFileA((folder + "\\" + letter).c_str());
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

// The session's own file moves to the first free number, whatever another program did
// to its times or content (a sync client gives it the server's write time); another file
// put at the name (even a copy alike to the last byte and write time) stays, as does a
// name with no file at all.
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
        {"write time set", outputtest::SetServerWriteTime, MoveOutcome::Moved, {"shot1.bmp", "shot2.bmp"}},
        {"rewritten in place", [](const std::string& plain) { WriteText(plain, "the session's picture, edited"); },
         MoveOutcome::Moved, {"shot1.bmp", "shot2.bmp"}},
        {"replaced by a copy",
         [](const std::string& plain) {
             const std::string copy = plain + ".copy";
             ASSERT_TRUE(CopyFileA(plain.c_str(), copy.c_str(), FALSE));
             ASSERT_TRUE(MoveFileExA(copy.c_str(), plain.c_str(), MOVEFILE_REPLACE_EXISTING));
         },
         MoveOutcome::NotTheSameFile, {"shot.bmp", "shot1.bmp"}},
        {"deleted", [](const std::string& plain) { ASSERT_TRUE(DeleteFileA(plain.c_str())); }, MoveOutcome::Gone,
         {"shot1.bmp"}},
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
        EXPECT_EQ(c.outcome, MoveToNumberIfSameFile(plain, identity, Numbered(), 1, movedTo, IfHeld::WaitAMoment));
        EXPECT_EQ(c.files, m_folder.Files());
        EXPECT_EQ("an earlier session's", ReadText(Numbered()(1)));
        if (c.outcome == MoveOutcome::Moved) {
            EXPECT_EQ(Numbered()(2), movedTo);
            EXPECT_EQ(0u, ReadText(movedTo).find("the session's picture")) << ReadText(movedTo);
        }
    }
}

// The session's first file, which a scanner holds for a moment once it is written,
// still moves to its number when it is waited for (at the session's end); tried once
// (at a capture), it is left waiting at once, held, under its name.
TEST_F(FileWriterTest, FirstFileHeldForAMomentIsWaitedForOnlyWhenAsked)
{
    for (IfHeld ifHeld : {IfHeld::WaitAMoment, IfHeld::TryOnce}) {
        const bool waits = ifHeld == IfHeld::WaitAMoment;
        SCOPED_TRACE(waits ? "waited for" : "tried once");
        for (const auto& leaf : m_folder.Files()) DeleteFileA((m_folder / leaf.c_str()).c_str());
        const std::string plain = m_folder / "shot.bmp";
        FileIdentity identity;
        ASSERT_TRUE(WriteReplacing(plain, Writer("the session's picture"), &identity));
        HANDLE scanned = OpenAsScanner(plain);
        ASSERT_NE(INVALID_HANDLE_VALUE, scanned);
        // Let go well within the wait, and long after a single try.
        HeldFor hold(scanned, 500);
        std::string movedTo;
        const MoveOutcome outcome = MoveToNumberIfSameFile(plain, identity, Numbered(), 1, movedTo, ifHeld);
        const DWORD error = GetLastError();
        EXPECT_EQ(waits ? MoveOutcome::Moved : MoveOutcome::Failed, outcome);
        EXPECT_EQ(std::vector<std::string>{waits ? "shot1.bmp" : "shot.bmp"}, m_folder.Files());
        if (!waits) {
            EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), error);
        }
    }
}

// No file is ever given a name longer than the system's ANSI calls and most programs
// take (MAX_PATH - 1 characters): not as a new file, a numbered one, nor the first file
// moved to its number. Each fails with the system's "too long" reason, leaving nothing.
TEST_F(FileWriterTest, NoFileIsGivenANameLongerThanTheSystemTakes)
{
    // "folder\a.bmp" of MAX_PATH - 1 characters; its numbered names have four more.
    const std::string folder = m_folder.Path() + "\\" + std::string(MAX_PATH - 1 - m_folder.Path().size() - 7, 'f');
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
    const std::string plain = folder + "\\a.bmp";
    ASSERT_EQ(size_t(MAX_PATH - 1), plain.size());
    const NumberedName numbered = [&](int number) { return folder + "\\a" + std::to_string(number) + ".bmp"; };
    ASSERT_EQ(size_t(MAX_PATH), numbered(1).size());
    EXPECT_TRUE(FitsTheSystemsNames(plain));
    EXPECT_FALSE(FitsTheSystemsNames(numbered(1)));

    std::string taken;
    EXPECT_FALSE(WriteNumbered(numbered, 1, Writer("the next picture"), taken));
    EXPECT_EQ(DWORD(ERROR_FILENAME_EXCED_RANGE), GetLastError());
    EXPECT_FALSE(WriteReplacing(numbered(1), Writer("the next picture")));
    EXPECT_EQ(DWORD(ERROR_FILENAME_EXCED_RANGE), GetLastError());

    FileIdentity identity;
    ASSERT_TRUE(WriteReplacing(plain, Writer("the session's picture"), &identity)) << GetLastError();
    std::string movedTo;
    EXPECT_EQ(MoveOutcome::Failed, MoveToNumberIfSameFile(plain, identity, numbered, 1, movedTo, IfHeld::TryOnce));
    EXPECT_EQ(DWORD(ERROR_FILENAME_EXCED_RANGE), GetLastError());
    EXPECT_EQ("the session's picture", ReadText(plain));
    EXPECT_TRUE(DeleteFileA(plain.c_str()));
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str())) << "nothing else was left in it";
}

} // namespace
