/*
 * Exercises COlePicture's loading, measuring, drawing and saving with real GIF files, a GIF
 * resource and real windows. The fixture gives its tests a temporary folder per process and
 * deletes the registered files afterwards. Drawing tests render onto a white memory surface and
 * read single pixels back, so a wrong place or size shows as the wrong one of red, blue and white.
 * Save tests first ask the platform's picture service for its own bytes and skip when it yields
 * none. Failure tests create a message box watcher just before the call under test and then check
 * what it saw.
 */
#include "support/COlePicture.h"
#include "support/PictureMath.h"
#include "framework/Framework.h"
#include "tests/framework/WinTestHelpers.h"
#include "tests/support/GifFixture.h"
#include "tests/support/SupportTest.h"

#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);

class PictureTest : public ::testing::Test
{
protected:
    // GetTempPathA returns a path that ends in a backslash, so the folder name is appended
    // directly. The result of CreateDirectoryA is not looked at: a folder left by an earlier test
    // of the same process serves as well.
    PictureTest()
    {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        m_folder = std::string(base) + "kvor_pic_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_folder.c_str(), nullptr);
    }
    // The order matters because RemoveDirectoryA removes only empty folders: files first, then the
    // img subfolder that one test makes, then the folder itself. In the other tests the img call
    // simply fails.
    ~PictureTest() override
    {
        for (const std::string& f : m_files)
            DeleteFileA(f.c_str());
        RemoveDirectoryA((m_folder + "\\img").c_str());
        RemoveDirectoryA(m_folder.c_str());
    }
    // Registers the name for deletion before the file exists, so a test that stops early still
    // cleans up. Returns a copy, which stays valid when a later call makes m_files reallocate.
    // Paths that should never come into being are built from m_folder instead.
    std::string Path(const std::string& name)
    {
        m_files.push_back(m_folder + "\\" + name);
        return m_files.back();
    }
    // Writes a picture whose left half is red and right half blue: at width 20, columns 0 to 9 are
    // red and 10 to 19 blue. A subfolder in the name must already exist.
    std::string WriteSplitGif(const std::string& name, int width, int height)
    {
        std::string path = Path(name);
        WriteBytes(path, MakeSplitGif(width, height));
        return path;
    }
    // OLE pictures keep their size in HIMETRIC, so the pixel size depends on the display's
    // resolution. Both axes have to be 96 for the fixed pixel numbers to hold.
    static bool At96Dpi()
    {
        CClientDC screen(nullptr);
        return screen.GetDeviceCaps(LOGPIXELSX) == 96 && screen.GetDeviceCaps(LOGPIXELSY) == 96;
    }

    std::string m_folder;
    std::vector<std::string> m_files;
};

// COM objects are reference counted and must be released, not deleted. With this deleter every
// early return in PlatformSavedBytes drops its streams and picture.
template <class T> struct ComRelease
{
    void operator()(T* p) const { if (p) p->Release(); }
};
template <class T> using ComPtr = std::unique_ptr<T, ComRelease<T>>;

// What the platform's picture service itself saves for a picture made from these
// bytes, loaded and saved through memory streams without the holder; empty when it
// cannot save such a picture. A fault in the holder's own save then fails its test
// instead of passing for a platform limit.
std::vector<unsigned char> PlatformSavedBytes(const std::vector<unsigned char>& file)
{
    const std::vector<unsigned char> none;
    IStream* rawStream = nullptr;
    // TRUE makes the stream free its memory block on its last release, so no separate GlobalFree
    // is needed.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &rawStream)))
        return none;
    ComPtr<IStream> in(rawStream);
    ULONG count = 0;
    if (FAILED(in->Write(file.data(), static_cast<ULONG>(file.size()), &count)) || count != file.size())
        return none;
    // Writing left the stream position at the end, and OleLoadPicture reads from the current
    // position, so without this seek it would find no data.
    const LARGE_INTEGER start{};
    if (FAILED(in->Seek(start, STREAM_SEEK_SET, nullptr)))
        return none;
    IPicture* rawPicture = nullptr;
    // FALSE for the run mode keeps the picture's original format, which a save in that format
    // depends on.
    if (FAILED(OleLoadPicture(in.get(), static_cast<LONG>(file.size()), FALSE, IID_IPicture,
                              reinterpret_cast<void**>(&rawPicture))))
        return none;
    ComPtr<IPicture> picture(rawPicture);

    rawStream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &rawStream)))
        return none;
    ComPtr<IStream> out(rawStream);
    LONG written = 0;
    if (FAILED(picture->SaveAsFile(out.get(), TRUE, &written)) || written <= 0)
        return none;
    std::vector<unsigned char> saved(static_cast<size_t>(written));
    // The operands run left to right: the seek back to the start has to come before the read. A
    // short read counts as failure too, since count must equal the size that SaveAsFile reported.
    if (FAILED(out->Seek(start, STREAM_SEEK_SET, nullptr))
        || FAILED(out->Read(saved.data(), static_cast<ULONG>(written), &count)) || count != saved.size())
        return none;
    return saved;
}

// A file that cannot be opened gives an empty vector, which then differs from the non-empty
// expected bytes.
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A white 32-bit memory surface to draw on and read back.
class Surface
{
public:
    Surface(int width, int height)
    {
        m_dc.CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run from the top down.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap.Attach(CreateDIBSection(m_dc.m_hDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        // A new memory DC holds only a 1 x 1 monochrome bitmap, so the surface must be selected
        // before the fill. The old bitmap is kept for the destructor.
        m_old = m_dc.SelectObject(&m_bitmap);
        CRect all(0, 0, width, height);
        m_dc.FillSolidRect(&all, kWhite);
    }
    // Members are destroyed in reverse order, m_bitmap before m_dc, and GDI does not delete a
    // bitmap that is still selected. Hence the old one goes back in first.
    ~Surface() { m_dc.SelectObject(m_old); }
    CDC* Dc() { return &m_dc; }
    // Outside the surface GetPixel gives CLR_INVALID, which equals none of the three test colours.
    COLORREF At(int x, int y) { return m_dc.GetPixel(x, y); }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old;
};
}

// In the first case the offsets are (100 - 60) / 2 = 20 and (50 - 20) / 2 = 15, so the corner is
// 40, 45. In the third, -1 / 2 is 0 and -3 / 2 is -1, giving 0, -1; rounding down would give -1,
// -2.
TEST(PicturePlacement, CentresOverThePlaceholderTruncatingTowardZero)
{
    struct Case { RECT placeholder; SIZE picture; RECT placed; };
    const Case cases[] = {
        { { 20, 30, 120, 80 }, { 60, 20 }, { 40, 45, 100, 65 } },
        // 5 pixels wider than the placeholder: the half of -5 is -2.
        { { 10, 10, 110, 60 }, { 105, 50 }, { 8, 10, 113, 60 } },
        { { 0, 0, 15, 13 }, { 16, 16 }, { 0, -1, 16, 15 } },
        { { 7, 7, 22, 20 }, { 15, 13 }, { 7, 7, 22, 20 } },
    };
    for (const Case& c : cases)
    {
        RECT placed = CentreOver(c.placeholder, c.picture);
        EXPECT_EQ(CRect(placed), CRect(c.placed));
    }
}

TEST_F(PictureTest, LoadsAGifAndMeasuresItInPixels)
{
    if (!At96Dpi())
        GTEST_SKIP() << "the display is not at 96 pixels per inch";
    COlePicture picture;
    // An empty holder reports a zero size, which other tests use as the sign that nothing is
    // loaded.
    EXPECT_EQ(picture.GetImageSize(nullptr), CSize(0, 0));
    ASSERT_TRUE(picture.LoadFromFile(WriteSplitGif("wide.gif", 96, 48).c_str(), nullptr));
    // 96 x 48 pixels are 2540 x 1270 HIMETRIC, and back at 96 pixels per inch.
    EXPECT_EQ(picture.GetImageSize(nullptr), CSize(96, 48));
    CClientDC screen(nullptr);
    EXPECT_EQ(picture.GetImageSize(&screen), CSize(96, 48));
}

TEST_F(PictureTest, RenderWithAnAllZeroTargetDrawsAtTheOriginAtNaturalSize)
{
    COlePicture picture;
    Surface surface(64, 32);
    RECT zero{ 0, 0, 0, 0 };
    // Without a picture Render reports FALSE even for a valid DC.
    EXPECT_FALSE(picture.Render(surface.Dc(), zero));

    ASSERT_TRUE(picture.LoadFromFile(WriteSplitGif("split.gif", 20, 10).c_str(), nullptr));
    CSize size = picture.GetImageSize(surface.Dc());
    // The pixel positions below assume this size, so the test stops here if the display scales the
    // picture differently.
    ASSERT_EQ(size, CSize(20, 10));
    EXPECT_TRUE(picture.Render(surface.Dc(), zero));
    EXPECT_EQ(surface.At(0, 0), kRed);
    EXPECT_EQ(surface.At(9, 9), kRed);
    EXPECT_EQ(surface.At(10, 0), kBlue);
    EXPECT_EQ(surface.At(19, 9), kBlue);
    // Upright, and nothing beyond its natural size.
    EXPECT_EQ(surface.At(20, 0), kWhite);
    EXPECT_EQ(surface.At(0, 10), kWhite);
}

// The placeholder is 100 x 50 at 20, 30 in the dialog's client area and the picture 60 x 20, so
// the place is 20 + 20, 30 + 15, that is 40, 45 to 100, 65.
TEST_F(PictureTest, FirstDrawingOverAPlaceholderCentresHidesAndKeepsThePlace)
{
    CDialog host(IDD_PICTURE_HOST);
    ASSERT_TRUE(host.Create(IDD_PICTURE_HOST, nullptr));
    HWND control = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BITMAP, 20, 30, 100, 50, host.m_hWnd,
                                   reinterpret_cast<HMENU>(1023), GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(control, nullptr);
    CWnd* placeholder = CWnd::FromHandle(control);

    COlePicture picture;
    Surface surface(200, 120);
    // Empty: nothing happens, the placeholder stays.
    EXPECT_FALSE(picture.RenderInPlaceholder(surface.Dc(), placeholder));
    EXPECT_TRUE(placeholder->GetStyle() & WS_VISIBLE);

    ASSERT_TRUE(picture.LoadFromFile(WriteSplitGif("step.gif", 60, 20).c_str(), nullptr));
    ASSERT_EQ(picture.GetImageSize(surface.Dc()), CSize(60, 20));
    EXPECT_TRUE(picture.RenderInPlaceholder(surface.Dc(), placeholder));
    EXPECT_EQ(CRect(picture.GetPlacement()), CRect(40, 45, 100, 65));
    EXPECT_FALSE(placeholder->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(surface.At(40, 45), kRed);
    // The right and bottom edges are exclusive, so 99, 64 is the picture's last pixel.
    EXPECT_EQ(surface.At(99, 64), kBlue);
    EXPECT_EQ(surface.At(39, 45), kWhite);

    // Later drawings reuse the place and leave the placeholder alone.
    placeholder->SetWindowPos(nullptr, 0, 0, 30, 30, SWP_NOZORDER | SWP_SHOWWINDOW);
    // The control is now 30 x 30 at 0, 0 and visible again. Centring anew would give -15, 5, and
    // hiding anew would clear WS_VISIBLE, so either would be noticed below.
    EXPECT_TRUE(picture.RenderInPlaceholder(surface.Dc(), placeholder));
    EXPECT_EQ(CRect(picture.GetPlacement()), CRect(40, 45, 100, 65));
    EXPECT_TRUE(placeholder->GetStyle() & WS_VISIBLE);
}

TEST_F(PictureTest, MissingFileShowsOneBoxWithTheSystemTextAndLeavesTheHolderEmpty)
{
    COlePicture picture;
    // A picture is loaded first so that the zero size at the end proves the failed load dropped
    // it.
    ASSERT_TRUE(picture.LoadFromFile(WriteSplitGif("old.gif", 4, 2).c_str(), nullptr));
    std::string missing = m_folder + "\\missing.gif";

    MessageBoxWatcher watcher;
    EXPECT_FALSE(picture.LoadFromFile(missing.c_str(), nullptr));
    // An ASSERT, because the next line indexes the first box.
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    const SeenBox& box = watcher.Boxes()[0];
    EXPECT_EQ(box.caption, "Error opening file: " + missing);
    EXPECT_FALSE(box.hasIcon);
    EXPECT_EQ(box.owner, nullptr);
    char expected[512] = "";
    // The expected text is fetched at run time, since it depends on the system's language. Both
    // texts are trimmed because system messages end in a line break.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), expected, sizeof expected, nullptr);
    CString want(expected);
    want.TrimRight();
    CString got(box.text.c_str());
    got.TrimRight();
    EXPECT_STREQ(got, want);
    EXPECT_EQ(picture.GetImageSize(nullptr), CSize(0, 0));
}

TEST_F(PictureTest, FileHeldOpenForWritingCannotBeLoaded)
{
    std::string path = WriteSplitGif("busy.gif", 4, 2);
    // The writer itself shares reading and writing, so a refusal can only come from the load not
    // accepting another writer.
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    COlePicture picture;
    MessageBoxWatcher watcher;
    EXPECT_FALSE(picture.LoadFromFile(path.c_str(), nullptr));
    // Closed before the checks, so that a failing ASSERT cannot leave the file open and
    // undeletable.
    CloseHandle(writer);
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].caption, "Error opening file: " + path);
}

TEST_F(PictureTest, DataThatIsNoPictureFailsSilently)
{
    std::string path = Path("text.gif");
    WriteBytes(path, { 'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e' });
    COlePicture picture;
    MessageBoxWatcher watcher;
    EXPECT_FALSE(picture.LoadFromFile(path.c_str(), nullptr));
    // Gives a box that appears late time to show before the watcher is asked.
    PumpFor(50);
    EXPECT_TRUE(watcher.Boxes().empty());
    EXPECT_TRUE(picture.IsEmpty());
}

TEST_F(PictureTest, PathFromTwoStringsIsRelativeToTheCurrentFolder)
{
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    CreateDirectoryA((m_folder + "\\img").c_str(), nullptr);
    WriteSplitGif("img\\STEP1.GIF", 15, 13);
    ASSERT_TRUE(SetCurrentDirectoryA(m_folder.c_str()));
    COlePicture picture;
    BOOL loaded = picture.LoadFromStringPath(IDS_IMG_FOLDER, IDS_STEP1, nullptr);
    // The current folder belongs to the whole process, and Windows does not remove a folder that
    // is current. It is restored before the checks so that the fixture can clean up.
    SetCurrentDirectoryA(previous);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(picture.IsEmpty());
}

TEST_F(PictureTest, LoadsFromAnImageResourceAndFailsForAMissingOne)
{
    // The resource holds the 2 x 1 fixture, padded to whole words.
    std::vector<unsigned char> expected = MakeGif(2, 1, { 0, 1 });
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_FIXTURE_GIF), "IMAGE");
    ASSERT_NE(found, nullptr);
    const unsigned char* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
    // The padding can make the resource longer than the fixture, hence "at least"; the comparison
    // covers only the fixture's own bytes.
    ASSERT_GE(SizeofResource(nullptr, found), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes));

    COlePicture picture;
    ASSERT_TRUE(picture.LoadFromResource(IDR_FIXTURE_GIF));
    Surface surface(4, 4);
    RECT zero{ 0, 0, 0, 0 };
    picture.Render(surface.Dc(), zero);
    EXPECT_EQ(surface.At(0, 0), kRed);
    EXPECT_EQ(surface.At(1, 0), kBlue);

    EXPECT_FALSE(picture.LoadFromResource(IDR_FIXTURE_GIF + 1));
}

TEST_F(PictureTest, SaveWritesTheSameImageAndEmptiesTheHolder)
{
    const std::vector<unsigned char> gif = MakeSplitGif(20, 10);
    const std::vector<unsigned char> expected = PlatformSavedBytes(gif);
    if (expected.empty())
        GTEST_SKIP() << "the OLE picture service cannot save a GIF picture";
    std::string source = Path("source.gif");
    WriteBytes(source, gif);
    COlePicture picture;
    ASSERT_TRUE(picture.LoadFromFile(source.c_str(), nullptr));
    std::string saved = Path("saved.pic");
    MessageBoxWatcher watcher;
    ASSERT_TRUE(picture.SaveToFile(saved.c_str()));
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_TRUE(watcher.Boxes().empty());
    // Exactly the bytes the service saved, none of the compound file around them.
    EXPECT_EQ(ReadBytes(saved), expected);

    // Saving emptied the first holder, so a second one proves that the saved file loads and draws
    // again.
    COlePicture again;
    ASSERT_TRUE(again.LoadFromFile(saved.c_str(), nullptr));
    Surface surface(32, 16);
    RECT zero{ 0, 0, 0, 0 };
    again.Render(surface.Dc(), zero);
    EXPECT_EQ(surface.At(0, 0), kRed);
    EXPECT_EQ(surface.At(19, 9), kBlue);
    EXPECT_EQ(surface.At(20, 0), kWhite);
}

TEST_F(PictureTest, SaveToAnUncreatableFileShowsTheFileErrorWithAStopIcon)
{
    const std::vector<unsigned char> gif = MakeSplitGif(4, 2);
    // Skipped where the platform cannot save, as the failure would then not come from the missing
    // target folder.
    if (PlatformSavedBytes(gif).empty())
        GTEST_SKIP() << "the OLE picture service cannot save a GIF picture";
    std::string source = Path("source2.gif");
    WriteBytes(source, gif);
    COlePicture picture;
    ASSERT_TRUE(picture.LoadFromFile(source.c_str(), nullptr));
    std::string target = m_folder + "\\no such folder\\saved.pic";
    MessageBoxWatcher watcher;
    EXPECT_FALSE(picture.SaveToFile(target.c_str()));
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].caption, "Error");
    EXPECT_TRUE(watcher.Boxes()[0].hasIcon);
    EXPECT_EQ(GetFileAttributesA(target.c_str()), INVALID_FILE_ATTRIBUTES);
}
