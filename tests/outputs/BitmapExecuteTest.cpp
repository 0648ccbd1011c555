#include "app/BitmapMath.h"
#include "outputs/CBitmapExecute.h"
#include "tests/framework/WinTestHelpers.h"
#include "tests/outputs/OutputTestSupport.h"

#include <gtest/gtest.h>

using outputtest::FileExists;
using outputtest::ScratchFolder;

namespace {

int DisplayFileDepth()
{
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const int depth = GetDeviceCaps(display, BITSPIXEL) * GetDeviceCaps(display, PLANES);
    DeleteDC(display);
    return FileDepthForDisplay(depth);
}

// Decodes a .bmp with the system's own loader and compares it with the pattern.
void ExpectPatternFile(const std::string& path, int width, int height)
{
    SCOPED_TRACE(path);
    HBITMAP loaded = static_cast<HBITMAP>(
        LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(nullptr, loaded);
    DIBSECTION section{};
    ASSERT_EQ(int(sizeof section), GetObject(loaded, sizeof section, &section));
    EXPECT_EQ(DisplayFileDepth(), section.dsBmih.biBitCount);
    EXPECT_EQ(width, section.dsBmih.biWidth);
    EXPECT_EQ(height, section.dsBmih.biHeight);
    const std::vector<uint32_t> pixels = kelvora_test::ReadBitmapPixels(loaded);
    DeleteObject(loaded);
    ASSERT_EQ(size_t(width) * height, pixels.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(outputtest::GradientPixel(x, y), pixels[size_t(y) * width + x]) << x << "," << y;
}

class BitmapExecuteTest : public ::testing::Test {
protected:
    void SetUp() override { outputtest::MakePatternBitmap(m_image, 21, 13); }

    // "0" when one image was written, "1" when it was not, else the file exception.
    std::string Outcome(CBitmapExecute& output) { return outputtest::Outcome(output, &m_image); }

    ScratchFolder m_folder{"kvor_bitmap_output"};
    CBitmap m_image;
};

// Numbered names that already exist (an earlier session's, another program's) are
// kept: the session's first file moves to the first free number and the later images
// take the first free number from their own on.
TEST_F(BitmapExecuteTest, SessionNumbering)
{
    struct Case {
        std::vector<std::string> earlier; // files there before the session
        int images;
        std::vector<std::string> files;   // all files after it
    };
    const Case cases[] = {
        {{}, 1, {"test.bmp"}},
        {{}, 2, {"test0001.bmp", "test0002.bmp"}},
        {{}, 3, {"test0001.bmp", "test0002.bmp", "test0003.bmp"}},
        {{"test.bmp"}, 1, {"test.bmp"}},
        {{"test0001.bmp"}, 2, {"test0001.bmp", "test0002.bmp", "test0003.bmp"}},
        {{"test0002.bmp"}, 2, {"test0001.bmp", "test0002.bmp", "test0003.bmp"}},
        {{"test0001.bmp", "test0003.bmp"}, 3,
         {"test0001.bmp", "test0002.bmp", "test0003.bmp", "test0004.bmp", "test0005.bmp"}},
        {{"test0001.bmp", "test0002.bmp", "test0003.bmp"}, 3,
         {"test0001.bmp", "test0002.bmp", "test0003.bmp", "test0004.bmp", "test0005.bmp", "test0006.bmp"}},
    };
    for (const auto& c : cases) {
        const std::string trace = std::to_string(c.earlier.size()) + " earlier files, " + std::to_string(c.images) +
                                  " images";
        SCOPED_TRACE(trace);
        for (const auto& leaf : m_folder.Files()) DeleteFileA((m_folder / leaf.c_str()).c_str());
        for (const auto& leaf : c.earlier) outputtest::WriteText(m_folder / leaf.c_str(), "earlier");
        MessageBoxWatcher watcher;
        CBitmapExecute output((m_folder / "test.bmp").c_str(), nullptr);
        for (int i = 0; i < c.images; ++i) EXPECT_EQ("0", Outcome(output)) << "image " << i + 1;
        EXPECT_EQ(c.images, output.m_count);
        EXPECT_EQ(c.files, m_folder.Files());
        PumpFor(20);
        EXPECT_TRUE(watcher.Boxes().empty());
        for (const auto& leaf : c.files) {
            const bool kept = c.images > 1 && std::count(c.earlier.begin(), c.earlier.end(), leaf);
            if (kept)
                EXPECT_EQ("earlier", outputtest::ReadText(m_folder / leaf.c_str())) << leaf;
            else
                ExpectPatternFile(m_folder / leaf.c_str(), 21, 13);
        }
    }
}

TEST_F(BitmapExecuteTest, NameFields)
{
    CBitmapExecute output("C:\\my.shots\\a.b.bmp", nullptr);
    EXPECT_STREQ("C:\\my.shots\\a.b.bmp", output.m_fullName);
    EXPECT_STREQ("C:\\my.shots", output.m_folder);
    EXPECT_STREQ("a.b", output.m_baseName);
    EXPECT_STREQ(".bmp", output.m_extension);
    EXPECT_EQ(0, output.m_count);
}

TEST_F(BitmapExecuteTest, TenThousandthImageTakesFiveDigits)
{
    CBitmapExecute output((m_folder / "test.bmp").c_str(), nullptr);
    output.m_count = 9999;
    EXPECT_EQ(0, output.Output(&m_image));
    EXPECT_EQ(std::vector<std::string>{"test10000.bmp"}, m_folder.Files());
}

// A first image that could not be written (its folder does not exist) uses up its
// number and says so. It is not moved at the second image, which fails for the same
// reason with a box of its own; once the folder exists, the next image is written.
TEST_F(BitmapExecuteTest, MissingFolder)
{
    std::string name;
    {
        ScratchFolder gone{"kvor_bitmap_later"};
        name = gone / "test.bmp";
    }
    CBitmapExecute output(name.c_str(), nullptr);
    MessageBoxWatcher watcher;
    EXPECT_EQ("1", Outcome(output));
    EXPECT_EQ("1", Outcome(output));
    EXPECT_EQ(2, output.m_count);
    PumpFor(50);
    ASSERT_EQ(2u, watcher.Boxes().size());
    EXPECT_TRUE(watcher.Boxes()[0].hasIcon);
    EXPECT_NE(std::string::npos, watcher.Boxes()[0].text.find("\"" + name + "\"")) << watcher.Boxes()[0].text;
    const std::string second = name.substr(0, name.size() - 4) + "0002.bmp";
    EXPECT_NE(std::string::npos, watcher.Boxes()[1].text.find("\"" + second + "\"")) << watcher.Boxes()[1].text;

    ScratchFolder later{"kvor_bitmap_later"};
    EXPECT_EQ("0", Outcome(output));
    EXPECT_EQ(std::vector<std::string>{"test0003.bmp"}, later.Files());
    ExpectPatternFile(later / "test0003.bmp", 21, 13);
    PumpFor(50);
    EXPECT_EQ(2u, watcher.Boxes().size());
}

// A name that is an existing folder: the first image cannot be written to it, so the
// folder is never moved; the later images are written under their numbers beside it.
TEST_F(BitmapExecuteTest, FolderNameIsNeverMoved)
{
    const std::string folder = m_folder / "Pictures";
    const std::string kept = folder + "\\holiday.txt";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    outputtest::WriteText(kept, "the user's own file");
    {
        MessageBoxWatcher watcher;
        CBitmapExecute output(folder.c_str(), nullptr);
        EXPECT_EQ("1", Outcome(output));
        EXPECT_EQ("0", Outcome(output));
        EXPECT_EQ("0", Outcome(output));
        EXPECT_EQ(3, output.m_count);
        PumpFor(50);
        ASSERT_EQ(1u, watcher.Boxes().size());
        EXPECT_NE(std::string::npos, watcher.Boxes()[0].text.find("\"" + folder + "\"")) << watcher.Boxes()[0].text;
    }
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ("the user's own file", outputtest::ReadText(kept));
    EXPECT_EQ((std::vector<std::string>{"Pictures0002", "Pictures0003"}), m_folder.Files());
    DeleteFileA(kept.c_str());
    RemoveDirectoryA(folder.c_str());
}

// The session's first file is held by another program (shared with nobody) when the
// second image comes, so it cannot be moved then: one box says so. It is moved to its
// number at the first later image, or at the end of the session, that finds it free;
// one that is never free keeps its name, and a second box says so at the end.
TEST_F(BitmapExecuteTest, FirstFileHeldAtTheSecondImageIsNumberedOnceFree)
{
    enum class Freed { BeforeThirdImage, BeforeTheEnd, Never };
    const struct {
        const char* what;
        Freed freed;
        std::vector<std::string> files;
        size_t boxes;
    } cases[] = {
        {"freed before the third image", Freed::BeforeThirdImage, {"test0001.bmp", "test0002.bmp", "test0003.bmp"}, 1},
        {"freed before the end", Freed::BeforeTheEnd, {"test0001.bmp", "test0002.bmp", "test0003.bmp"}, 1},
        {"never freed", Freed::Never, {"test.bmp", "test0002.bmp", "test0003.bmp"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& leaf : m_folder.Files()) DeleteFileA((m_folder / leaf.c_str()).c_str());
        const std::string plain = m_folder / "test.bmp";
        MessageBoxWatcher watcher;
        HANDLE held = INVALID_HANDLE_VALUE;
        {
            CBitmapExecute output(plain.c_str(), nullptr);
            EXPECT_EQ("0", Outcome(output));
            held = CreateFileA(plain.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, held);
            EXPECT_EQ("0", Outcome(output));
            PumpFor(50);
            ASSERT_EQ(1u, watcher.Boxes().size());
            EXPECT_NE(std::string::npos, watcher.Boxes()[0].text.find("\"" + plain + "\"")) << watcher.Boxes()[0].text;
            EXPECT_NE(std::string::npos, watcher.Boxes()[0].text.find("\"" + (m_folder / "test0001.bmp") + "\""))
                << watcher.Boxes()[0].text;
            if (c.freed == Freed::BeforeThirdImage) CloseHandle(held);
            EXPECT_EQ("0", Outcome(output));
            if (c.freed == Freed::BeforeTheEnd) CloseHandle(held);
            EXPECT_EQ(1, output.Finish());
            PumpFor(50);
        }
        if (c.freed == Freed::Never) CloseHandle(held);
        EXPECT_EQ(c.files, m_folder.Files());
        ASSERT_EQ(c.boxes, watcher.Boxes().size());
        if (c.boxes > 1) {
            EXPECT_NE(std::string::npos, watcher.Boxes()[1].text.find("\"" + plain + "\"")) << watcher.Boxes()[1].text;
            EXPECT_NE(std::string::npos, watcher.Boxes()[1].text.find("keeps its name")) << watcher.Boxes()[1].text;
        }
        for (const auto& leaf : c.files) ExpectPatternFile(m_folder / leaf.c_str(), 21, 13);
    }
}

// A capture does not wait for the first file that another program holds: its move is
// tried once, the image is written under its own number at once and one box tells of the
// move. The session's end waits for it a moment and moves it.
TEST_F(BitmapExecuteTest, FirstFileHeldAtACaptureIsNotWaitedFor)
{
    const std::string plain = m_folder / "test.bmp";
    MessageBoxWatcher watcher;
    CBitmapExecute output(plain.c_str(), nullptr);
    EXPECT_EQ("0", Outcome(output));
    HANDLE held = CreateFileA(plain.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    {
        // Let go long after a single try, well within the end's wait.
        outputtest::HeldFor hold(held, 500);
        EXPECT_EQ("0", Outcome(output));
        EXPECT_EQ((std::vector<std::string>{"test.bmp", "test0002.bmp"}), m_folder.Files())
            << "the first file was waited for";
        PumpFor(50);
        ASSERT_EQ(1u, watcher.Boxes().size());
        EXPECT_NE(std::string::npos, watcher.Boxes()[0].text.find("tried again")) << watcher.Boxes()[0].text;
    }
    EXPECT_EQ(1, output.Finish());
    EXPECT_EQ((std::vector<std::string>{"test0001.bmp", "test0002.bmp"}), m_folder.Files());
    PumpFor(50);
    EXPECT_EQ(1u, watcher.Boxes().size());
    for (const auto& leaf : m_folder.Files()) ExpectPatternFile(m_folder / leaf.c_str(), 21, 13);
}

// The session knows its first file as the system does, whatever another program does
// to its times: given the server's write time (a sync client), it is still numbered.
// Another file put at its name stays there, and one box, the only one, tells the user
// that it keeps the name and that a later session under the name will replace it.
TEST_F(BitmapExecuteTest, OnlyTheSessionsOwnFirstFileIsNumbered)
{
    const struct {
        const char* what;
        bool replaced;
        std::vector<std::string> files;
    } cases[] = {
        {"write time set", false, {"test0001.bmp", "test0002.bmp", "test0003.bmp"}},
        {"replaced", true, {"test.bmp", "test0002.bmp", "test0003.bmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& leaf : m_folder.Files()) DeleteFileA((m_folder / leaf.c_str()).c_str());
        const std::string plain = m_folder / "test.bmp";
        MessageBoxWatcher watcher;
        {
            CBitmapExecute output(plain.c_str(), nullptr);
            EXPECT_EQ("0", Outcome(output));
            if (c.replaced) {
                // Written beside it and put in its place, as editors and sync clients do.
                outputtest::WriteText(plain + ".new", "another program's file");
                ASSERT_TRUE(MoveFileExA((plain + ".new").c_str(), plain.c_str(), MOVEFILE_REPLACE_EXISTING));
            }
            outputtest::SetServerWriteTime(plain);
            EXPECT_EQ("0", Outcome(output));
            EXPECT_EQ("0", Outcome(output));
            EXPECT_EQ(1, output.Finish());
            PumpFor(50);
        }
        EXPECT_EQ(c.files, m_folder.Files());
        ASSERT_EQ(c.replaced ? 1u : 0u, watcher.Boxes().size());
        if (c.replaced) {
            const std::string& text = watcher.Boxes()[0].text;
            EXPECT_NE(std::string::npos, text.find("\"" + plain + "\"")) << text;
            EXPECT_NE(std::string::npos, text.find("keeps its name")) << text;
            EXPECT_NE(std::string::npos, text.find("will replace it")) << text;
            EXPECT_EQ("another program's file", outputtest::ReadText(plain));
        }
        for (const auto& leaf : c.files)
            if (leaf != "test.bmp") ExpectPatternFile(m_folder / leaf.c_str(), 21, 13);
    }
}

// A session whose numbered names fit only up to number 9999 writes nothing for an image
// that would need a longer name: its box names the file and gives the system's reason.
TEST_F(BitmapExecuteTest, NumberPastTheLongestNameIsNotWritten)
{
    // "folder\a.bmp" whose numbered names up to 9999 have MAX_PATH - 1 characters.
    const std::string folder = m_folder.Path() + "\\" + std::string(MAX_PATH - 1 - m_folder.Path().size() - 11, 'f');
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
    const std::string plain = folder + "\\a.bmp";
    ASSERT_EQ(size_t(MAX_PATH - 1), (folder + "\\a9999.bmp").size());
    MessageBoxWatcher watcher;
    CBitmapExecute output(plain.c_str(), nullptr);
    output.m_count = 9998;
    EXPECT_EQ("0", Outcome(output));
    EXPECT_EQ("1", Outcome(output));
    EXPECT_EQ(10000, output.m_count);
    PumpFor(50);
    ASSERT_EQ(1u, watcher.Boxes().size());
    const std::string& text = watcher.Boxes()[0].text;
    EXPECT_NE(std::string::npos, text.find("\"" + folder + "\\a10000.bmp\"")) << text;
    EXPECT_NE(std::string::npos, text.find(outputtest::SystemText(ERROR_FILENAME_EXCED_RANGE))) << text;
    ExpectPatternFile(folder + "\\a9999.bmp", 21, 13);
    EXPECT_TRUE(DeleteFileA((folder + "\\a9999.bmp").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str())) << "nothing else was left in it";
}

TEST_F(BitmapExecuteTest, LaterSessionStartsAgainAtThePlainName)
{
    {
        CBitmapExecute first((m_folder / "shot.bmp").c_str(), nullptr);
        first.Output(&m_image);
        first.Output(&m_image);
    }
    CBitmapExecute second((m_folder / "shot.bmp").c_str(), nullptr);
    EXPECT_EQ(0, second.Output(&m_image));
    EXPECT_EQ((std::vector<std::string>{"shot.bmp", "shot0001.bmp", "shot0002.bmp"}), m_folder.Files());
}

} // namespace
