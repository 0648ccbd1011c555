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
#include <memory>
#include <string>

using outputtest::FileExists;
using outputtest::ScratchFolder;

namespace {

// The system's own text for an error code, as a user would read it.
std::string SystemText(DWORD error)
{
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
                   nullptr);
    std::string result = text ? text : "";
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
        result.pop_back();
    return result;
}

std::string ReadAll(const std::string& path)
{
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(unreadable)";
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// Another program's hold on a file: opened with no sharing until the object goes.
class HeldFile {
public:
    explicit HeldFile(const std::string& path)
    {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, "held", 4, &written, nullptr);
        CloseHandle(file);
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

const OutputKind kKinds[] = {
    NumberedKind<CBitmapExecute>("bitmap", ".bmp", 1),
    NumberedKind<CGifExecute>("GIF", ".gif", 0),
    NumberedKind<CJpgExecute>("JPEG", ".jpg", 0),
    NumberedKind<CPngExecute>("PNG", ".png", 0),
    {"animated GIF", ".gif", 0,
     [](const std::string& file, CBitmap* image) {
         CAnimatedGifExecute output(file.c_str(), 10, nullptr);
         EXPECT_EQ(1, output.Output(image)) << "frames are only gathered";
         return output.Finish();
     }},
};

class WriteFailureTest : public ::testing::Test {
protected:
    void SetUp() override { outputtest::MakePatternBitmap(m_image, 12, 7); }

    // One image to file under the watcher: exactly one stop box naming the file
    // and giving the system's text for error.
    void ExpectOneBox(const OutputKind& kind, const std::string& file, DWORD error)
    {
        SCOPED_TRACE(std::string(kind.name) + " to " + file);
        MessageBoxWatcher watcher;
        EXPECT_EQ(kind.failed, kind.writeOne(file, &m_image));
        PumpFor(50);
        ASSERT_EQ(1u, watcher.Boxes().size());
        const SeenBox& box = watcher.Boxes()[0];
        EXPECT_TRUE(box.hasIcon);
        EXPECT_NE(std::string::npos, box.text.find("\"" + file + "\"")) << box.text;
        const std::string reason = SystemText(error);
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
        EXPECT_EQ("held", ReadAll(file)) << kind.name;
    }
}

// A device that is always full stands for a full disk.
TEST_F(WriteFailureTest, FullDisk)
{
    HANDLE full = CreateFileA("Z:\\dev\\full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (full == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no Z:\\dev\\full on this system";
    DWORD written = 0;
    const bool refused = !WriteFile(full, "x", 1, &written, nullptr) && GetLastError() == ERROR_DISK_FULL;
    CloseHandle(full);
    if (!refused) GTEST_SKIP() << "Z:\\dev\\full does not report a full disk here";
    for (const OutputKind& kind : kKinds) ExpectOneBox(kind, "Z:\\dev\\full", ERROR_DISK_FULL);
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

// Each failed image of a session has its own box, and the numbers go on.
TEST_F(WriteFailureTest, OneBoxForEveryFailedImage)
{
    const std::string file = m_folder / "no such folder\\shot.png";
    MessageBoxWatcher watcher;
    CPngExecute output(file.c_str(), nullptr);
    EXPECT_EQ(0, output.Output(&m_image));
    PumpFor(50);
    EXPECT_EQ(1u, watcher.Boxes().size());
    EXPECT_EQ(1, output.m_count);
    // The second image: the move of the first file, which was never written, fails.
    bool thrown = false;
    try {
        output.Output(&m_image);
    } catch (CFileException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    PumpFor(50);
    EXPECT_EQ(1u, watcher.Boxes().size()) << "the move's failure is the framework's to report";
}

} // namespace
