// The GIF, JPEG, PNG and animated-GIF outputs writing real files from real bitmaps.
#include "../native/GifBlocks.h"
#include "framework/CBitmap.h"
#include "outputs/CAnimatedGifDlg.h"
#include "outputs/CAnimatedGifExecute.h"
#include "outputs/CGifExecute.h"
#include "outputs/CJpgExecute.h"
#include "outputs/CPngExecute.h"
#include "resources/resource.h"
#include "support/CRegSettings.h"
#include "tests/framework/WinTestHelpers.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// An empty result means either an empty file or one that could not be opened, so tests that care
// about the difference also ask Exists. Writers are not let in by the share mode: a file that an
// output still holds open for writing cannot be opened here and reads as empty.
Bytes ReadWholeFile(const std::string& path)
{
    Bytes bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    // Cut down to the bytes that really arrived; a read that fails leaves an empty result instead
    // of a run of zeros.
    bytes.resize(read);
    CloseHandle(file);
    return bytes;
}

// True for a folder as well as for a file.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Reads a 16-bit number stored low byte first, as GIF does: 0x70 0x11 gives 0x1170, which is 4464.
// The index is not checked, so at + 1 must lie inside b.
uint16_t Word(const Bytes& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// A bitmap in the display's format painted with four vertical stripes.
std::unique_ptr<CBitmap> StripedBitmap(int width, int height)
{
    auto bitmap = std::make_unique<CBitmap>();
    HDC screen = GetDC(nullptr);
    // Made from the screen's DC, not from the memory DC: a new memory DC holds a monochrome
    // bitmap, and a bitmap compatible with it would have no colours.
    HBITMAP handle = CreateCompatibleBitmap(screen, width, height);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, handle);
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    for (int i = 0; i < 4; ++i) {
        HBRUSH brush = CreateSolidBrush(colours[i]);
        // Multiplying before dividing leaves no gap when the width is no multiple of 4: a width of
        // 30 gives the edges 0, 7, 15, 22 and 30.
        RECT r{i * width / 4, 0, (i + 1) * width / 4, height};
        FillRect(memory, &r, brush);
        DeleteObject(brush);
    }
    // The bitmap must be out of the DC before it is handed on, because a bitmap can be selected
    // into one DC at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    bitmap->Attach(handle);
    return bitmap;
}

// Gives the tests a folder of their own under the temp folder and removes it with its files
// afterwards. Only files directly in the folder are deleted, and a folder that is not empty cannot
// be removed, so a test that made a subfolder would have to clear it itself.
class ImagingOutputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id keeps two runs at the same time apart. GetTempPathA ends its result with
        // a backslash, so none is added here.
        m_folder = std::string(temp) + "kelvora-imaging-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_folder.c_str(), nullptr);
    }
    void TearDown() override
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((m_folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                // The search also returns "." and "..", for which DeleteFileA simply fails.
                DeleteFileA((m_folder + "\\" + found.cFileName).c_str());
            } while (FindNextFileA(search, &found));
            // The open search holds on to the folder, so it is closed before the folder is
            // removed.
            FindClose(search);
        }
        RemoveDirectoryA(m_folder.c_str());
    }
    std::string Path(const char* leaf) const { return m_folder + "\\" + leaf; }

    // The names in the test's folder, sorted.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((m_folder + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != "..")
                names.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        // The search order depends on the file system; sorting makes the list comparable with a
        // fixed one.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_folder;
};

TEST_F(ImagingOutputs, PngIsTruecolourUnderTheNameAsEntered)
{
    auto bitmap = StripedBitmap(40, 20);
    CPngExecute output(Path("a.png").c_str(), nullptr);
    EXPECT_EQ(output.Output(bitmap.get()), 1);
    Bytes png = ReadWholeFile(Path("a.png"));
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 for the length, 4 for the
    // type, 13 of data and 4 for the checksum.
    ASSERT_GE(png.size(), 33u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(Bytes(png.begin() + 12, png.begin() + 16), (Bytes{'I', 'H', 'D', 'R'}));
    // PNG stores numbers high byte first. The width takes bytes 16 to 19 and the height 20 to 23,
    // so values below 256 show in the last byte of each.
    EXPECT_EQ(png[19], 40);
    EXPECT_EQ(png[23], 20);
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 2) << "colour type: truecolour";
}

TEST_F(ImagingOutputs, ThreeJpegCapturesAreNumbered0001To0003)
{
    auto bitmap = StripedBitmap(40, 20);
    CJpgExecute output(Path("a.jpg").c_str(), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(output.Output(bitmap.get()), 1) << i;
    // With more than one image the plain name must be gone: the first image has to end up as
    // a0001.jpg, not stay beside the numbered ones.
    EXPECT_FALSE(Exists(Path("a.jpg")));
    for (const char* leaf : {"a0001.jpg", "a0002.jpg", "a0003.jpg"}) {
        Bytes jpeg = ReadWholeFile(Path(leaf));
        // The checks below reach up to byte 17, the low byte of the vertical density.
        ASSERT_GE(jpeg.size(), 18u) << leaf;
        // Start marker, APP0 marker, a segment length of 16 with the high byte first, and the JFIF
        // name with its closing zero.
        EXPECT_EQ(Bytes(jpeg.begin(), jpeg.begin() + 11), (Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0})) << leaf;
        EXPECT_EQ(jpeg[13], 1) << "density in dots per inch";
        EXPECT_EQ((jpeg[14] << 8) | jpeg[15], 72);
        EXPECT_EQ((jpeg[16] << 8) | jpeg[17], 72);
    }
}

TEST_F(ImagingOutputs, GifIsOneEightBitImageWithoutLoopExtension)
{
    auto bitmap = StripedBitmap(40, 20);
    CGifExecute output(Path("a.gif").c_str(), nullptr);
    EXPECT_EQ(output.Output(bitmap.get()), 1);
    Bytes gif = ReadWholeFile(Path("a.gif"));
    std::string error;
    std::vector<GifBlock> blocks = WalkGif(gif, error);
    ASSERT_EQ(error, "");
    // Header, control extension, image and trailer; a loop extension would make a fifth block.
    ASSERT_EQ(blocks.size(), 4u);
    // Width and height are stored low byte first. 0xE7 has the top bit set for a global colour
    // table, and its low three bits, 7, give the table 2 to the power 7 + 1, or 256, entries.
    EXPECT_EQ(blocks[0].head, (Bytes{'G', 'I', 'F', '8', '9', 'a', 40, 0, 20, 0, 0xE7, 0, 0}));
    EXPECT_EQ(blocks[1].label, 0xF9);
    // No flags and no delay. The transparent index 0xFF has no effect while the transparency flag
    // is clear.
    EXPECT_EQ(blocks[1].head, (Bytes{0, 0, 0, 0xFF}));
    // Position 0,0, size 40 by 20, then a zero flag byte, meaning no local colour table and no
    // interlacing, and the LZW minimum code size of 8.
    EXPECT_EQ(blocks[2].head, (Bytes{0, 0, 0, 0, 40, 0, 20, 0, 0, 8}));
    // The last sub-block may be shorter and is left out. Writing i + 1 < size() instead of i <
    // size() - 1 keeps an empty list from wrapping round to a huge count.
    for (size_t i = 0; i + 1 < blocks[2].subBlockSizes.size(); ++i)
        EXPECT_EQ(blocks[2].subBlockSizes[i], 255u);
}

TEST_F(ImagingOutputs, AMissingFolderWritesNothingReturns0AndUsesUpTheNumber)
{
    auto bitmap = StripedBitmap(8, 8);
    const std::string name = Path("missing\\a.img");
    CGifExecute gif(name.c_str(), nullptr);
    CJpgExecute jpg(name.c_str(), nullptr);
    CPngExecute png(name.c_str(), nullptr);
    MessageBoxWatcher watcher;
    EXPECT_EQ(gif.Output(bitmap.get()), 0);
    EXPECT_EQ(jpg.Output(bitmap.get()), 0);
    EXPECT_EQ(png.Output(bitmap.get()), 0);
    // The count goes up although nothing was written, so a failed image still takes its number.
    EXPECT_EQ(gif.m_count, 1);
    EXPECT_EQ(jpg.m_count, 1);
    EXPECT_EQ(png.m_count, 1);
    // Neither the folder nor a file beside it.
    EXPECT_EQ(Entries(), std::vector<std::string>{});
    PumpFor(50);
    EXPECT_EQ(watcher.Boxes().size(), 3u) << "one stop box for each image";
}

// The number an earlier session left behind is kept: the session's first file moves
// to the first free number and the second image takes the next free one.
TEST_F(ImagingOutputs, AnEarlierSessionsNumberIsKept)
{
    auto bitmap = StripedBitmap(8, 8);
    const struct {
        const char* leaf;
        const char* left;
        // The three classes differ only in their constructor call here, so each case brings a
        // function that makes its own and returns it as the common base.
        std::function<std::unique_ptr<CToExecute>(const std::string&)> make;
    } cases[] = {
        {"g.gif", "g0001.gif", [](const std::string& n) { return std::make_unique<CGifExecute>(n.c_str(), nullptr); }},
        {"j.jpg", "j0001.jpg", [](const std::string& n) { return std::make_unique<CJpgExecute>(n.c_str(), nullptr); }},
        {"p.png", "p0001.png", [](const std::string& n) { return std::make_unique<CPngExecute>(n.c_str(), nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaf);
        // The file left behind is empty on purpose: if an output wrote to it, it would no longer
        // read back as empty.
        HANDLE left = CreateFileA(Path(c.left).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(left);
        MessageBoxWatcher watcher;
        std::unique_ptr<CToExecute> output = c.make(Path(c.leaf));
        EXPECT_EQ(output->Output(bitmap.get()), 1);
        // With 0001 taken, the first image moves from g.gif to g0002.gif when the second one
        // comes, and the second becomes g0003.gif.
        EXPECT_EQ(output->Output(bitmap.get()), 1);
        EXPECT_TRUE(ReadWholeFile(Path(c.left)).empty()) << "the earlier session's file is not written over";
        EXPECT_FALSE(Exists(Path(c.leaf)));
        for (const char* number : {"0002", "0003"}) {
            std::string numbered = Path(c.leaf);
            // The number goes in front of the four characters of the extension: g.gif becomes
            // g0002.gif.
            numbered.insert(numbered.size() - 4, number);
            EXPECT_FALSE(ReadWholeFile(numbered).empty()) << numbered;
        }
        PumpFor(20);
        // A number that is already taken is no failure, so no box may appear.
        EXPECT_TRUE(watcher.Boxes().empty());
    }
}

TEST_F(ImagingOutputs, AnimationHoldsEveryCaptureWithItsSizeAndTheDelayModulo65536)
{
    // The sizes differ so that a frame written with another frame's size is noticed; the third is
    // larger than the first, which sets the size of the whole animation.
    const int sizes[3][2] = {{40, 20}, {30, 10}, {52, 26}};
    // The delay field has 16 bits: 70000 - 65536 = 4464, or 0x1170, which the control blocks below
    // hold as 0x70, 0x11.
    CAnimatedGifExecute output(Path("anim.gif").c_str(), 70000, nullptr);
    for (const auto& s : sizes) {
        auto bitmap = StripedBitmap(s[0], s[1]);
        EXPECT_EQ(output.Output(bitmap.get()), 1);
    }
    EXPECT_FALSE(Exists(Path("anim.gif"))) << "nothing is written before the session ends";
    EXPECT_EQ(output.Finish(), 1);

    Bytes gif = ReadWholeFile(Path("anim.gif"));
    std::string error;
    std::vector<GifBlock> blocks = WalkGif(gif, error);
    ASSERT_EQ(error, "");
    // Header, loop extension, a control extension and an image for each of the three frames, and
    // the trailer: 9 blocks.
    ASSERT_EQ(blocks.size(), 1u + 1u + 3u * 2u + 1u);
    EXPECT_EQ(Word(blocks[0].head, 6), 40);
    EXPECT_EQ(Word(blocks[0].head, 8), 20);
    EXPECT_EQ(blocks[0].head[10], 0xE7);
    EXPECT_EQ(blocks[1].label, 0xFF);
    EXPECT_EQ(blocks[1].head, (Bytes{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}));
    // The loop extension carries one sub-block of three bytes: an identifier and a 16-bit loop
    // count.
    EXPECT_EQ(blocks[1].subBlockSizes, std::vector<size_t>{3});
    EXPECT_EQ(Bytes(gif.end() - 1, gif.end()), Bytes{0x3B});
    for (int i = 0; i < 3; ++i) {
        // Frames start after the header and the loop extension, in pairs: frame 2 has its control
        // at 6 and its image at 7, and the trailer follows at 8.
        const GifBlock& control = blocks[2 + 2 * i];
        const GifBlock& image = blocks[3 + 2 * i];
        EXPECT_EQ(control.head, (Bytes{0, 0x70, 0x11, 0xFF})) << "delay 4464, frame " << i;
        EXPECT_EQ(Word(image.head, 4), sizes[i][0]);
        EXPECT_EQ(Word(image.head, 6), sizes[i][1]);
        EXPECT_EQ(image.head[8], 0) << "no local colour table";
        // The animation fills its sub-blocks to 254 bytes, where the single GIF above uses 255.
        for (size_t s = 0; s + 1 < image.subBlockSizes.size(); ++s)
            EXPECT_EQ(image.subBlockSizes[s], 254u);
    }
}

TEST_F(ImagingOutputs, SessionWithoutCaptureTouchesNoFile)
{
    const std::string kept = Path("kept.gif");
    HANDLE file = CreateFileA(kept.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, "keep", 4, &written, nullptr);
    CloseHandle(file);

    {
        // The block ends the output's life before the file is read, so a write from its destructor
        // would be caught as well.
        CAnimatedGifExecute output(kept.c_str(), 100, nullptr);
        EXPECT_EQ(output.Finish(), 1);
    }
    EXPECT_EQ(ReadWholeFile(kept), (Bytes{'k', 'e', 'e', 'p'}));
    CAnimatedGifExecute fresh(Path("never.gif").c_str(), 100, nullptr);
    EXPECT_EQ(fresh.Finish(), 1);
    EXPECT_FALSE(Exists(Path("never.gif")));
}

TEST_F(ImagingOutputs, AnimationThatCannotBeOpenedReturns0)
{
    auto bitmap = StripedBitmap(8, 8);
    CAnimatedGifExecute output(Path("missing\\anim.gif").c_str(), 100, nullptr);
    // Capturing succeeds in spite of the missing folder, because the frames are only held until
    // Finish opens the file.
    EXPECT_EQ(output.Output(bitmap.get()), 1);
    MessageBoxWatcher watcher;
    EXPECT_EQ(output.Finish(), 0);
    PumpFor(50);
    EXPECT_EQ(watcher.Boxes().size(), 1u) << "the failure is told when the file is written";
}

TEST_F(ImagingOutputs, CaptureThatCannotBeConvertedAddsNoFrame)
{
    // No bitmap handle is attached, so there is nothing to convert.
    CBitmap empty;
    auto good = StripedBitmap(16, 8);
    CAnimatedGifExecute output(Path("anim.gif").c_str(), 5, nullptr);
    EXPECT_EQ(output.Output(&empty), 0);
    EXPECT_EQ(output.m_frameCount, 0);
    // A failed capture must not spoil the session: the next good one is counted as the first
    // frame.
    EXPECT_EQ(output.Output(good.get()), 1);
    EXPECT_EQ(output.m_frameCount, 1);
    EXPECT_EQ(output.Finish(), 1);
    std::string error;
    std::vector<GifBlock> blocks = WalkGif(ReadWholeFile(Path("anim.gif")), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(blocks.size(), 5u) << "header, loop, one control extension and image, trailer";
}

// The page's settings live under a key of their own, removed afterwards.
class AnimatedGifPage : public ::testing::Test {
protected:
    static constexpr const char* kKey = "KelvoraImagingPageTest";
    void SetUp() override
    {
        // A run that was broken off may have left its key behind, and its values would be read as
        // settings here. RegDeleteKeyA takes the values with the key, but refuses a key that has
        // subkeys.
        RegDeleteKeyA(HKEY_CURRENT_USER, (std::string("Software\\Trevalt\\") + kKey).c_str());
        m_settings = std::make_unique<CRegSettings>(kKey);
    }
    void TearDown() override
    {
        // The settings object goes first, so the key is deleted after its last use.
        m_settings.reset();
        RegDeleteKeyA(HKEY_CURRENT_USER, (std::string("Software\\Trevalt\\") + kKey).c_str());
    }
    // The buffer has the size that ReadString works with. A setting that was not written comes
    // back as empty text, which the test without a file name relies on.
    std::string ReadText(UINT id)
    {
        char buffer[CRegSettings::ReadStringSize];
        return m_settings->ReadString(id, buffer);
    }

    std::unique_ptr<CRegSettings> m_settings;
};

TEST_F(AnimatedGifPage, ReadsItsSettingsOnlyWhenItWasUsedLast)
{
    m_settings->WriteString(IDS_FILE_NAME, "C:\\shots\\a.gif");
    // Another page's name is stored as the last choice, so the file name written above must be
    // ignored and the defaults stay.
    m_settings->WriteString(IDS_LAST_TO_SELECTION, "Save result as GIF");
    {
        CAnimatedGifDlg page(nullptr, m_settings.get());
        EXPECT_STREQ(page.GetName(), "Save result as animated GIF");
        EXPECT_STREQ(page.m_fileName, "");
        EXPECT_EQ(page.m_delay, 100);
    }
    m_settings->WriteString(IDS_LAST_TO_SELECTION, "Save result as animated GIF");
    {
        // A new page is built after each change, as the fields are checked straight after
        // construction.
        CAnimatedGifDlg page(nullptr, m_settings.get());
        EXPECT_STREQ(page.m_fileName, "C:\\shots\\a.gif");
        EXPECT_EQ(page.m_delay, -1) << "a missing delay reads as 0xFFFFFFFF";
    }
    m_settings->WriteDword(IDS_DELAY, 250);
    CAnimatedGifDlg page(nullptr, m_settings.get());
    EXPECT_EQ(page.m_delay, 250);
}

TEST_F(AnimatedGifPage, CreateExecuteStoresTheFieldsOrNothingWithoutAName)
{
    CAnimatedGifDlg page(nullptr, m_settings.get());
    // Without a file name there is no executor, and the reads below show that neither the choice
    // nor the delay was stored.
    EXPECT_EQ(page.CreateExecute(), nullptr);
    EXPECT_EQ(ReadText(IDS_LAST_TO_SELECTION), "");
    EXPECT_EQ(m_settings->ReadDword(IDS_DELAY), 0xFFFFFFFFu);

    page.m_fileName = "anim.gif";
    page.m_delay = 70000;
    // The caller owns the executor that CreateExecute returns.
    std::unique_ptr<CToExecute> executor(page.CreateExecute());
    auto* animated = dynamic_cast<CAnimatedGifExecute*>(executor.get());
    ASSERT_NE(animated, nullptr);
    EXPECT_STREQ(animated->m_fullName, "anim.gif");
    // The delay is handed on and stored in full; it is cut to 16 bits only in the GIF file.
    EXPECT_EQ(animated->m_delay, 70000);
    EXPECT_EQ(animated->m_frameCount, 0);
    EXPECT_EQ(ReadText(IDS_FILE_NAME), "anim.gif");
    EXPECT_EQ(ReadText(IDS_LAST_TO_SELECTION), "Save result as animated GIF");
    EXPECT_EQ(m_settings->ReadDword(IDS_DELAY), 70000u);
}

} // namespace
