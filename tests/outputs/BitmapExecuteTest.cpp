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

    // The system error of the file exception that one image's Output raises; 0 if none.
    LONG OutputError(CBitmapExecute& output)
    {
        try {
            output.Output(&m_image);
        } catch (CFileException* e) {
            const LONG error = e->m_lOsError;
            e->Delete();
            return error;
        }
        return 0;
    }

    ScratchFolder m_folder{"kvor_bitmap_output"};
    CBitmap m_image;
};

TEST_F(BitmapExecuteTest, SessionNumbering)
{
    struct Case {
        int images;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {1, {"test.bmp"}},
        {2, {"test0001.bmp", "test0002.bmp"}},
        {3, {"test0001.bmp", "test0002.bmp", "test0003.bmp"}},
    };
    for (const auto& c : cases) {
        for (const auto& leaf : m_folder.Files()) DeleteFileA((m_folder / leaf.c_str()).c_str());
        CBitmapExecute output((m_folder / "test.bmp").c_str(), nullptr);
        for (int i = 0; i < c.images; ++i) EXPECT_EQ(0, output.Output(&m_image));
        EXPECT_EQ(c.images, output.m_count);
        EXPECT_EQ(c.files, m_folder.Files()) << c.images << " images";
        for (const auto& leaf : c.files) ExpectPatternFile(m_folder / leaf.c_str(), 21, 13);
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

// The move of the first file to number 0001 fails when that name is taken: the
// class library's file exception leaves Output, nothing is written, and every
// later image of the session fails the same way.
TEST_F(BitmapExecuteTest, FailedMoveThrowsAndWritesNothing)
{
    CloseHandle(CreateFileA((m_folder / "test0001.bmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    CBitmapExecute output((m_folder / "test.bmp").c_str(), nullptr);
    EXPECT_EQ(0, output.Output(&m_image));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(ERROR_ALREADY_EXISTS, OutputError(output)) << "attempt " << attempt;
        EXPECT_EQ(1, output.m_count);
        EXPECT_EQ((std::vector<std::string>{"test.bmp", "test0001.bmp"}), m_folder.Files());
    }
}

// A first image that could not be written (its folder does not exist) uses up its
// number and says so, to the caller and in one stop box; the second image's move
// then fails for the missing file.
TEST_F(BitmapExecuteTest, MissingFolder)
{
    const std::string name = m_folder / "no such folder\\test.bmp";
    CBitmapExecute output(name.c_str(), nullptr);
    MessageBoxWatcher watcher;
    EXPECT_EQ(1, output.Output(&m_image));
    EXPECT_EQ(1, output.m_count);
    EXPECT_FALSE(FileExists(name));
    PumpFor(50);
    ASSERT_EQ(1u, watcher.Boxes().size());
    EXPECT_TRUE(watcher.Boxes()[0].hasIcon);
    EXPECT_NE(std::string::npos, watcher.Boxes()[0].text.find(name)) << watcher.Boxes()[0].text;
    const LONG error = OutputError(output);
    EXPECT_TRUE(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) << error;
    EXPECT_EQ(1, output.m_count);
}

// A name that is an existing folder: the first image cannot be written to it, and
// the later ones fail at the move as a failed move does; the folder, with what it
// holds, stays where it is and no numbered file appears.
TEST_F(BitmapExecuteTest, FolderNameIsNeverMoved)
{
    const std::string folder = m_folder / "Pictures";
    const std::string kept = folder + "\\holiday.txt";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    CloseHandle(CreateFileA(kept.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    {
        MessageBoxWatcher watcher;
        CBitmapExecute output(folder.c_str(), nullptr);
        EXPECT_EQ(1, output.Output(&m_image));
        PumpFor(50);
        EXPECT_EQ(1u, watcher.Boxes().size());
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(ERROR_ACCESS_DENIED, OutputError(output)) << "attempt " << attempt;
            EXPECT_EQ(1, output.m_count);
        }
    }
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_TRUE(FileExists(kept));
    EXPECT_FALSE(FileExists(m_folder / "Pictures0001"));
    EXPECT_EQ(std::vector<std::string>{}, m_folder.Files());
    DeleteFileA(kept.c_str());
    DeleteFileA((m_folder / "Pictures0001\\holiday.txt").c_str());
    RemoveDirectoryA((m_folder / "Pictures0001").c_str());
    RemoveDirectoryA(folder.c_str());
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
