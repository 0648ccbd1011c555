// Images that cannot be written: every file output shows one stop box per image,
// naming the file and giving the system's reason, and the session's numbering goes
// on; the clipboard output says so the same way and leaves the clipboard alone.
#include "outputs/CAnimatedGifExecute.h"
#include "outputs/CBitmapExecute.h"
#include "outputs/CGifExecute.h"
#include "outputs/CJpgExecute.h"
#include "outputs/CPngExecute.h"
#include "tests/framework/WinTestHelpers.h"
#include "tests/outputs/OutputTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using outputtest::FileExists;
using outputtest::ScratchFolder;
using outputtest::SystemText;

namespace {

// Another program's hold on a file: opened with no sharing until the object goes.
// Without contents the file is held as it stands.
class HeldFile {
public:
    explicit HeldFile(const std::string& path, const char* contents = "held")
    {
        if (contents) outputtest::WriteText(path, contents);
        m_file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    ~HeldFile() { CloseHandle(m_file); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool Held() const { return m_file != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_file;
};

// Writes one image the way the output does it for a session; the result of the
// call that writes (Output, or Finish for the animation).
struct OutputKind {
    const char* name;
    const char* extension;
    int failed; // what the writing call returns when the file cannot be written
    std::function<int(const std::string& file, CBitmap* image)> writeOne;
};

template <class Execute>
OutputKind NumberedKind(const char* name, const char* extension, int failed)
{
    return {name, extension, failed, [](const std::string& file, CBitmap* image) {
                Execute output(file.c_str(), nullptr);
                const int result = output.Output(image);
                EXPECT_EQ(1, output.m_count) << "the image's number is used up";
                return result;
            }};
}

const OutputKind kNumberedKinds[] = {
    NumberedKind<CBitmapExecute>("bitmap", ".bmp", 1),
    NumberedKind<CGifExecute>("GIF", ".gif", 0),
    NumberedKind<CJpgExecute>("JPEG", ".jpg", 0),
    NumberedKind<CPngExecute>("PNG", ".png", 0),
};

const OutputKind kAnimatedKind = {"animated GIF", ".gif", 0, [](const std::string& file, CBitmap* image) {
                                      CAnimatedGifExecute output(file.c_str(), 10, nullptr);
                                      EXPECT_EQ(1, output.Output(image)) << "frames are only gathered";
                                      return output.Finish();
                                  }};

const std::vector<OutputKind> kKinds = [] {
    std::vector<OutputKind> kinds(std::begin(kNumberedKinds), std::end(kNumberedKinds));
    kinds.push_back(kAnimatedKind);
    return kinds;
}();

class WriteFailureTest : public ::testing::Test {
protected:
    void SetUp() override { outputtest::MakePatternBitmap(m_image, 12, 7); }

    // One image to file under the watcher: exactly one stop box naming the file
    // and giving the system's text for error.
    void ExpectOneBox(const OutputKind& kind, const std::string& file, DWORD error)
    {
        ExpectOneBox(kind, file, SystemText(error), &m_image);
    }

    void ExpectOneBox(const OutputKind& kind, const std::string& file, const std::string& reason, CBitmap* image)
    {
        SCOPED_TRACE(std::string(kind.name) + " to " + file);
        MessageBoxWatcher watcher;
        EXPECT_EQ(kind.failed, kind.writeOne(file, image));
        PumpFor(50);
        ASSERT_EQ(1u, watcher.Boxes().size());
        const SeenBox& box = watcher.Boxes()[0];
        EXPECT_TRUE(box.hasIcon);
        EXPECT_NE(std::string::npos, box.text.find("\"" + file + "\"")) << box.text;
        ASSERT_FALSE(reason.empty());
        EXPECT_NE(std::string::npos, box.text.find(reason)) << box.text << "\nwants: " << reason;
    }

    ScratchFolder m_folder{"kvor_write_failures"};
    CBitmap m_image;
};

TEST_F(WriteFailureTest, MissingFolder)
{
    for (const OutputKind& kind : kKinds) {
        const std::string file = m_folder / (std::string("no such folder\\shot") + kind.extension).c_str();
        ExpectOneBox(kind, file, ERROR_PATH_NOT_FOUND);
        EXPECT_FALSE(FileExists(file));
    }
}

TEST_F(WriteFailureTest, FileHeldOpenWithoutSharing)
{
    for (const OutputKind& kind : kKinds) {
        const std::string file = m_folder / (std::string("held") + kind.extension).c_str();
        {
            HeldFile held(file);
            ASSERT_TRUE(held.Held());
            ExpectOneBox(kind, file, ERROR_SHARING_VIOLATION);
        }
        EXPECT_EQ("held", outputtest::ReadText(file)) << kind.name;
    }
}

// A disk that fills up part-way through a write: run with a file size limit of 6000
// bytes (outputs_write_failures_full_disk), so the write that reaches it is cut short. Each image is far larger than that in every format.
// The old picture at the name stays as it was, and nothing else is left.
TEST_F(WriteFailureTest, FullDisk)
{
    {
        const std::string probe = m_folder / "probe";
        HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        const std::string bytes(8192, 'x');
        DWORD written = 0;
        const bool whole = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                           written == bytes.size();
        CloseHandle(file);
        DeleteFileA(probe.c_str());
        if (whole) GTEST_SKIP() << "no file size limit on this process (outputs_write_failures_full_disk sets one)";
    }
    CBitmap noise;
    outputtest::MakeNoiseBitmap(noise, 128, 96);
    for (const OutputKind& kind : kKinds) {
        const std::string file = m_folder / (std::string("old") + kind.extension).c_str();
        outputtest::WriteText(file, std::string("the user's old picture: ") + kind.name);
        ExpectOneBox(kind, file, SystemText(ERROR_DISK_FULL), &noise);
        EXPECT_EQ(std::string("the user's old picture: ") + kind.name, outputtest::ReadText(file));
        EXPECT_EQ((std::vector<std::string>{file.substr(file.find_last_of('\\') + 1)}), m_folder.Files());
        DeleteFileA(file.c_str());
    }
}

// An image the coder refuses (here one that could not be converted) fails without
// a system error: the box gives a general reason, not one left from earlier calls.
TEST_F(WriteFailureTest, RefusedImageGetsAGeneralReason)
{
    const std::string file = m_folder / "refused.gif";
    CloseHandle(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    MessageBoxWatcher watcher;
    CBitmap empty;
    CGifExecute output(file.c_str(), nullptr);
    SetLastError(ERROR_ALREADY_EXISTS);
    EXPECT_EQ(0, output.Output(&empty));
    PumpFor(50);
    ASSERT_EQ(1u, watcher.Boxes().size());
    const std::string& text = watcher.Boxes()[0].text;
    EXPECT_NE(std::string::npos, text.find(file)) << text;
    EXPECT_EQ(std::string::npos, text.find(SystemText(ERROR_ALREADY_EXISTS))) << text;
    EXPECT_NE(std::string::npos, text.find("unspecified")) << text;
}

// A bitmap object without a GDI bitmap gives no image data to write: every numbered
// output says so in its box, with a general reason, and leaves no file.
TEST_F(WriteFailureTest, NoImageData)
{
    for (const OutputKind& kind : kNumberedKinds) {
        const std::string file = m_folder / (std::string("empty") + kind.extension).c_str();
        CBitmap empty;
        ExpectOneBox(kind, file, "An unspecified error occurred.", &empty);
        EXPECT_FALSE(FileExists(file)) << kind.name;
    }
}

// Each failed image of a session has its own box naming its own file, and the
// numbers go on.
TEST_F(WriteFailureTest, OneBoxForEveryFailedImage)
{
    const std::string file = m_folder / "no such folder\\shot.png";
    MessageBoxWatcher watcher;
    CPngExecute output(file.c_str(), nullptr);
    EXPECT_EQ("0", outputtest::Outcome(output, &m_image));
    EXPECT_EQ("0", outputtest::Outcome(output, &m_image));
    EXPECT_EQ(2, output.m_count);
    PumpFor(50);
    ASSERT_EQ(2u, watcher.Boxes().size());
    EXPECT_NE(std::string::npos, watcher.Boxes()[0].text.find("\"" + file + "\"")) << watcher.Boxes()[0].text;
    const std::string second = m_folder / "no such folder\\shot0002.png";
    EXPECT_NE(std::string::npos, watcher.Boxes()[1].text.find("\"" + second + "\"")) << watcher.Boxes()[1].text;
}

// The session's first file cannot be moved to its number because another program
// opened it meanwhile: one box names it and gives the reason, the file keeps its
// name, and the second image is written under its own number all the same.
TEST_F(WriteFailureTest, FirstFileHeldAtTheSecondImage)
{
    const std::string file = m_folder / "shot.bmp";
    CBitmapExecute output(file.c_str(), nullptr);
    EXPECT_EQ("0", outputtest::Outcome(output, &m_image));
    MessageBoxWatcher watcher;
    {
        HeldFile held(file, nullptr);
        ASSERT_TRUE(held.Held());
        EXPECT_EQ("0", outputtest::Outcome(output, &m_image));
    }
    PumpFor(50);
    ASSERT_EQ(1u, watcher.Boxes().size());
    const std::string& text = watcher.Boxes()[0].text;
    EXPECT_TRUE(watcher.Boxes()[0].hasIcon);
    EXPECT_NE(std::string::npos, text.find("\"" + file + "\"")) << text;
    EXPECT_NE(std::string::npos, text.find(SystemText(ERROR_SHARING_VIOLATION))) << text;
    EXPECT_EQ((std::vector<std::string>{"shot.bmp", "shot0002.bmp"}), m_folder.Files());
    EXPECT_EQ("BM", outputtest::ReadText(m_folder / "shot0002.bmp").substr(0, 2));
}

} // namespace
