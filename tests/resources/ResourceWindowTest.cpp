// The program's resources through the real dialog manager and icon and picture
// loaders: every template creates its window and controls, the icons and the step
// pictures load and look as intended. Each template is also saved as a screenshot
// (shots/<id>.bmp under the test's build folder) for a person to look at.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <olectl.h>
#include <shlwapi.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/resources/ExpectedTemplates.h"
#include "tests/tools/Pump.h"

using kelvora_test::ExpectedControl;
using kelvora_test::ExpectedTemplate;
using kelvora_test::ExpectedTemplates;

namespace {

// unique_ptr calls a deleter only for a non-null pointer, so an empty Window, such as the host of
// a popup template, destroys nothing. DestroyWindow works only on the thread that created the
// window, so a Window must not be handed to another thread.
struct WindowDeleter {
    void operator()(HWND wnd) const { DestroyWindow(wnd); }
};
using Window = std::unique_ptr<HWND__, WindowDeleter>;

// HGDIOBJ is a plain void pointer, so unique_ptr<void, GdiDeleter> serves bitmaps and brushes
// alike. DeleteObject fails on a bitmap that is still selected into a device context, so the
// functions below select the old object back before the owner goes out of scope.
struct GdiDeleter {
    void operator()(HGDIOBJ obj) const { DeleteObject(obj); }
};

// For memory contexts from CreateCompatibleDC only; a context from GetDC goes back through
// ReleaseDC instead.
struct DcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};

// For icons that LoadImageA made without LR_SHARED, which belong to the caller. A shared icon,
// such as the one LoadIconA returns, must not be put under this deleter.
struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};

// Returns TRUE for WM_INITDIALOG, so the dialog manager sets the default focus, and FALSE for the
// rest, which leaves it to the default handling. None of the program's dialog code runs, so what
// the tests see comes from the template alone.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG;
}

const char kHostClass[] = "KelvoraResourceHost";

// Makes the hidden parent that templates with WS_CHILD need, sized so that its client area, not
// its frame, has the given pixels. Returns null when the class or the window cannot be created,
// which the callers assert on.
HWND CreateHost(int clientWidth, int clientHeight)
{
    // The static initialiser runs on the first call only. Registering the same class name again in
    // one process would fail and look like an error.
    static const bool registered = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        // A class background may be a system colour index plus one in place of a brush handle.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kHostClass;
        return RegisterClassA(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    // The rectangle grows outwards from the client area, so left and top become negative; the
    // window's size is therefore the difference of the edges, not right and bottom alone.
    RECT r = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&r, WS_POPUP | WS_CAPTION, FALSE, 0);
    // Without WS_VISIBLE the host stays hidden until ShowAndSettle. WS_CLIPCHILDREN keeps its
    // background from being painted over the page inside it.
    return CreateWindowExA(0, kHostClass, "page host", WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN, 10, 10,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Window class names do not depend on case, so the tests compare them with this.
bool SameText(const std::string& a, const std::string& b)
{
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has. The casts matter as well: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns at most 511 characters; longer text is cut. The buffer starts zeroed, so a window
// without text, or a failed call, gives an empty string.
std::string WindowText(HWND wnd)
{
    char buffer[512] = {};
    GetWindowTextA(wnd, buffer, sizeof buffer);
    return buffer;
}

std::string ClassName(HWND wnd)
{
    char buffer[128] = {};
    GetClassNameA(wnd, buffer, sizeof buffer);
    return buffer;
}

// Where the dialog manager puts a control: it scales the position and the size each
// on its own, so the right edge is not always the scaled x + width.
RECT DialogUnitsToPixels(HWND dlg, short x, short y, short cx, short cy)
{
    // The last two fields hold a width and a height here, not edges. MapDialogRect scales each
    // field by itself and rounds it. With a base width of 6, x = 7 and cx = 7 both become 11 (10.5
    // rounded), so the right edge is 22, while scaling 14 at once would give 21.
    RECT r = {x, y, cx, cy};
    MapDialogRect(dlg, &r);
    return {r.left, r.top, r.left + r.right, r.top + r.bottom};
}

RECT RectInParent(HWND child, HWND parent)
{
    RECT r;
    GetWindowRect(child, &r);
    // A RECT is passed as two points, so both corners move from screen coordinates to the parent's
    // client coordinates in one call.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Pixels of a screen rectangle, top row first, as 0x00RRGGBB.
std::vector<DWORD> CopyScreen(const RECT& r)
{
    // The rectangle must not be empty. At 32 bits a pixel the rows need no padding, so w * h
    // elements hold the whole picture.
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<DWORD> pixels(static_cast<size_t>(w) * h);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height asks for rows from the top down, so index 0 is the top left pixel.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(nullptr);
    std::unique_ptr<HDC__, DcDeleter> mem(CreateCompatibleDC(screen));
    std::unique_ptr<void, GdiDeleter> bitmap(CreateCompatibleBitmap(screen, w, h));
    HGDIOBJ old = SelectObject(mem.get(), bitmap.get());
    BitBlt(mem.get(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context, so the old one
    // goes back first. It also lets the bitmap's owner delete it, which happens before the context
    // goes.
    SelectObject(mem.get(), old);
    GetDIBits(mem.get(), static_cast<HBITMAP>(bitmap.get()), 0, h, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// Writes a 32-bit top-down .bmp for a person to look at. GDI leaves the fourth byte
// 0 where it drew text, which viewers take for transparency, so it is set opaque.
void SaveBmp(const std::string& path, std::vector<DWORD> pixels, int w, int h)
{
    // The vector is passed by value, so the caller's pixels keep their fourth byte unchanged.
    for (DWORD& p : pixels)
        p |= 0xFF000000;
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = -h;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biSizeImage = static_cast<DWORD>(pixels.size() * 4);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    // A 32-bit uncompressed bitmap has no colour table, so the pixels start right behind the two
    // headers, at 14 + 40 = 54 bytes.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A fatal assertion in a helper leaves only the helper; the calling test is marked as failed
    // but goes on.
    ASSERT_NE(out, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    // The writes stop at the first failure, and the result is checked only after CloseHandle, so
    // the file is closed in either case.
    const bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) &&
                    WriteFile(out, &info, sizeof info, &written, nullptr) &&
                    WriteFile(out, pixels.data(), info.biSizeImage, &written, nullptr);
    CloseHandle(out);
    EXPECT_TRUE(ok) << path;
}

// Brings a window to the state in which its pixels can be read from the screen: shown without
// taking the focus, redrawn with its children, its messages pumped. Used before CopyScreen and
// before the radio buttons are clicked.
void ShowAndSettle(HWND wnd)
{
    ShowWindow(wnd, SW_SHOWNOACTIVATE);
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Controls paint after their dialog: wait until no window of the thread needs painting.
    kelvora_test::PumpUntil([&] { return IsWindowVisible(wnd) && !(GetQueueStatus(QS_PAINT) & QS_PAINT); });
    // GDI may hold drawing calls of the thread in a batch; this sends them out before anyone reads
    // the pixels.
    GdiFlush();
}

// Holds no state of its own; each entry of ExpectedTemplates() becomes one run of the test below,
// which reads it through GetParam().
class TemplateWindowTest : public ::testing::TestWithParam<ExpectedTemplate> {};

} // namespace

TEST_P(TemplateWindowTest, CreatesWithEveryControl)
{
    const ExpectedTemplate& want = GetParam();
    SCOPED_TRACE(want.what);
    const bool child = (want.style & WS_CHILD) != 0;

    // Declared before the dialog so that it is destroyed after it. In the other order the host
    // would take its child along, and the dialog's owner would be left with a handle to a window
    // that is gone.
    Window host;
    if (child) {
        host.reset(CreateHost(480, 200));
        ASSERT_NE(host.get(), nullptr);
    }
    // For a popup template the host is null and the dialog has no owner. The call also returns
    // null when a control's class is not registered, unless the template asks to go on without it.
    Window dlg(CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(want.id), host.get(), PlainDialogProc, 0));
    ASSERT_NE(dlg.get(), nullptr) << "error " << GetLastError();

    const LONG style = GetWindowLongA(dlg.get(), GWL_STYLE);
    const LONG exStyle = GetWindowLongA(dlg.get(), GWL_EXSTYLE);
    if (child) {
        EXPECT_TRUE(style & WS_CHILD);
        EXPECT_EQ(GetParent(dlg.get()), host.get());
    } else {
        EXPECT_TRUE(style & WS_POPUP);
        EXPECT_FALSE(style & WS_CHILD);
    }
    // Only the main dialog appears by itself; pages and the container start hidden.
    EXPECT_EQ((style & WS_VISIBLE) != 0, (want.style & WS_VISIBLE) != 0);
    // Only the wanted bits are compared, since the system may add extended styles by itself, such
    // as the one for a window edge.
    EXPECT_EQ(static_cast<DWORD>(exStyle) & want.exStyle, want.exStyle);
    EXPECT_EQ(WindowText(dlg.get()), want.caption);

    RECT client;
    GetClientRect(dlg.get(), &client);
    // A template's cx and cy measure the client area, so they are compared with GetClientRect and
    // not with the outer size.
    const RECT size = DialogUnitsToPixels(dlg.get(), 0, 0, want.cx, want.cy);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);

    // The dialog manager creates the controls in template order and the sibling walk returns them
    // in that order, so child i belongs to entry i. Only direct children are visited; the inner
    // windows of a combo box do not count.
    std::vector<HWND> children;
    for (HWND c = GetWindow(dlg.get(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    // Fatal, because the loop below uses the same index for both lists.
    ASSERT_EQ(children.size(), want.controls.size());
    for (size_t i = 0; i < children.size(); ++i) {
        const ExpectedControl& c = want.controls[i];
        HWND wnd = children[i];
        SCOPED_TRACE("control #" + std::to_string(i) + " id " + std::to_string(c.id));
        // An id of -1 may come back as -1 or as 65535. Cut to 16 bits, both are 0xFFFF.
        EXPECT_EQ(static_cast<WORD>(GetDlgCtrlID(wnd)), static_cast<WORD>(c.id));
        // Several controls may share -1, so a lookup by that id proves nothing. For the others
        // GetDlgItem returns the first match, so a second control with the same id fails here.
        if (c.id != -1) {
            EXPECT_EQ(GetDlgItem(dlg.get(), c.id), wnd);
        }
        EXPECT_TRUE(SameText(ClassName(wnd), c.className)) << ClassName(wnd);
        EXPECT_EQ((GetWindowLongA(wnd, GWL_STYLE) & WS_VISIBLE) != 0, (c.style & WS_VISIBLE) != 0);
        // A null text means that the text is not compared, while an empty string must match an
        // empty window text.
        if (c.text) {
            EXPECT_EQ(WindowText(wnd), c.text);
        }
        if (c.iconId) {
            EXPECT_NE(SendMessageA(wnd, STM_GETICON, 0, 0), 0) << "icon " << c.iconId << " not loaded";
        }

        const RECT at = RectInParent(wnd, dlg.get());
        const RECT expected = DialogUnitsToPixels(dlg.get(), c.x, c.y, c.cx, c.cy);
        EXPECT_EQ(at.left, expected.left);
        EXPECT_EQ(at.top, expected.top);
        // A combo box's height is its closed height, and an icon static takes the size
        // of its icon; everything else is exactly where the template says, the step
        // picture placeholders included (they have no image, so they keep their size).
        const bool sizedBySelf = SameText(c.className, "ComboBox") || c.iconId;
        // Left and top are checked for every control. Beyond that a combo box is held to its right
        // edge only, and an icon static to neither its right nor its bottom edge.
        if (!sizedBySelf) {
            EXPECT_EQ(at.right, expected.right);
            EXPECT_EQ(at.bottom, expected.bottom);
        } else if (SameText(c.className, "ComboBox")) {
            EXPECT_EQ(at.right, expected.right);
        }
    }

    // A screenshot for a person, and a check that something was drawn at all.
    HWND shown = child ? host.get() : dlg.get();
    // The page is made visible while the host is still hidden, so the redraw in ShowAndSettle
    // covers both.
    if (child)
        ShowWindow(dlg.get(), SW_SHOWNA);
    ShowAndSettle(shown);
    RECT onScreen;
    GetWindowRect(shown, &onScreen);
    // This copies the screen and not the window, so the window has to lie in front and within the
    // screen at this moment.
    const std::vector<DWORD> pixels = CopyScreen(onScreen);
    // A flat fill alone would give one colour; at least three mean that something was drawn on the
    // ground.
    const std::set<DWORD> colours(pixels.begin(), pixels.end());
    EXPECT_GE(colours.size(), 3u) << "the window looks blank";
    const bool hasText = std::any_of(want.controls.begin(), want.controls.end(),
                                     [](const ExpectedControl& c) { return c.text && *c.text; });
    if (hasText) {
        // A pixel is dark when each channel is below 64: 0x3F3F3F counts, 0x404040 does not. More
        // than 20 such pixels are taken as text.
        const auto dark = std::count_if(pixels.begin(), pixels.end(), [](DWORD p) {
            return ((p >> 16) & 0xFF) < 64 && ((p >> 8) & 0xFF) < 64 && (p & 0xFF) < 64;
        });
        EXPECT_GT(dark, 20) << "no text drawn";
    }
    // The result is ignored because the folder usually exists from an earlier run. If it could not
    // be made, SaveBmp fails with the path in its message.
    CreateDirectoryA(KELVORA_SHOTS_DIR, nullptr);
    SaveBmp(std::string(KELVORA_SHOTS_DIR) + "\\" + std::to_string(want.id) + ".bmp", pixels,
            onScreen.right - onScreen.left, onScreen.bottom - onScreen.top);
}

// The suffix comes from the id, such as "Template102". The test framework needs these names to be
// unique, so an id may stand only once in the table.
INSTANTIATE_TEST_SUITE_P(Program, TemplateWindowTest, ::testing::ValuesIn(ExpectedTemplates()),
                         [](const ::testing::TestParamInfo<ExpectedTemplate>& info) {
                             return "Template" + std::to_string(info.param.id);
                         });

// The main dialog places its pages at fixed pixel rows under the three lists; with
// the template's font those rows must clear the controls above them and fit in.
TEST(MainDialogLayout, PageRowsClearTheListsAndFitTheDialog)
{
    Window dlg(CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(102), nullptr, PlainDialogProc, 0));
    ASSERT_NE(dlg.get(), nullptr);
    RECT client;
    GetClientRect(dlg.get(), &client);
    const struct {
        int above;   // the control right above the page
        int pageY;   // pixel row of the page
        // In dialog units, unlike pageY, so it has to be scaled with the dialog's font before the
        // two are added.
        short pageCy;
    } rows[] = {{1003, 82, 82}, {1004, 250, 66}, {1005, 391, 65}};
    for (const auto& row : rows) {
        SCOPED_TRACE("page at y " + std::to_string(row.pageY));
        const RECT above = RectInParent(GetDlgItem(dlg.get(), row.above), dlg.get());
        EXPECT_LE(above.bottom, row.pageY);
        // Pages are 230 units wide and begin 45 pixels from the left. With a base height of 13,
        // the 65 units of the last row become 106 pixels, so that page ends at 391 + 106 = 497 and
        // the client area must reach at least that far.
        const RECT page = DialogUnitsToPixels(dlg.get(), 0, 0, 230, row.pageCy);
        EXPECT_LE(45 + page.right, client.right);
        EXPECT_LE(row.pageY + page.bottom, client.bottom);
    }
}

// The two stop choices of the key-combination page form one group of automatic radio
// buttons: clicking one clears the other, and the arrow keys move from one to the other.
TEST(KeyCombinationPage, StopChoicesExcludeEachOther)
{
    Window host(CreateHost(480, 200));
    ASSERT_NE(host.get(), nullptr);
    // A raw handle is enough here: the page is a child of the host and is destroyed with it.
    HWND page = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1014), host.get(), PlainDialogProc, 0);
    ASSERT_NE(page, nullptr);
    ShowWindow(page, SW_SHOWNA);
    ShowAndSettle(host.get());

    // Sets the starting state directly, without a click, so that the next step has a checked
    // button to clear.
    CheckRadioButton(page, 1020, 1021, 1020);
    // BM_CLICK acts like a press and release of the mouse, so the button's own automatic handling
    // does the switching; the plain dialog procedure adds nothing.
    SendDlgItemMessageA(page, 1021, BM_CLICK, 0, 0);
    kelvora_test::PumpFor(50);
    EXPECT_EQ(IsDlgButtonChecked(page, 1020), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page, 1021), BST_CHECKED);

    // The way back is tested too, since exclusion in one direction does not prove the other.
    SendDlgItemMessageA(page, 1020, BM_CLICK, 0, 0);
    kelvora_test::PumpFor(50);
    EXPECT_EQ(IsDlgButtonChecked(page, 1020), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page, 1021), BST_UNCHECKED);

    // Within the group the next radio button after 1020 is 1021.
    EXPECT_EQ(GetNextDlgGroupItem(page, GetDlgItem(page, 1020), FALSE), GetDlgItem(page, 1021));
}

namespace {

// The same icon drawn on two grounds, because one picture cannot tell a white pixel from a
// transparent one. A size of 0 means that the icon did not load, so tests assert the size before
// they call at().
struct IconPixels {
    std::vector<DWORD> onWhite, onBlack;
    int size = 0;
    // Rows follow each other from the top, so (10, 9) at size 32 is element 298. The fourth byte
    // is masked off since only the colour is compared. The coordinates are not checked.
    DWORD at(const std::vector<DWORD>& p, int x, int y) const { return p[static_cast<size_t>(y) * size + x] & 0xFFFFFF; }
};

// Draws into a bitmap in memory whose bits can be read directly, so the result does not depend on
// what the screen shows. Returns an empty vector when the bitmap cannot be made.
std::vector<DWORD> DrawIconOn(HICON icon, int size, COLORREF ground)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = size;
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    std::unique_ptr<HDC__, DcDeleter> dc(CreateCompatibleDC(nullptr));
    std::unique_ptr<void, GdiDeleter> dib(CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || !bits)
        return {};
    HGDIOBJ old = SelectObject(dc.get(), dib.get());
    RECT all = {0, 0, size, size};
    std::unique_ptr<void, GdiDeleter> brush(CreateSolidBrush(ground));
    FillRect(dc.get(), &all, static_cast<HBRUSH>(brush.get()));
    // DI_NORMAL applies mask and image together, so the ground stays visible where the icon is
    // transparent.
    DrawIconEx(dc.get(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    // The bits are read through a pointer, past GDI, so batched drawing has to be finished first.
    GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(bits);
    // Copied because the bits vanish with the bitmap at the end of the function.
    std::vector<DWORD> pixels(p, p + size * size);
    SelectObject(dc.get(), old);
    return pixels;
}

IconPixels Render(WORD id, int size)
{
    IconPixels out;
    std::unique_ptr<HICON__, IconDeleter> icon(static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
    if (!icon)
        return out;
    out.size = size;
    out.onWhite = DrawIconOn(icon.get(), size, RGB(255, 255, 255));
    out.onBlack = DrawIconOn(icon.get(), size, RGB(0, 0, 0));
    return out;
}

} // namespace

TEST(Icons, LoadAtTheirSizes)
{
    const struct {
        WORD id;
        int size;
    } cases[] = {{128, 32}, {128, 16}, {130, 32}, {132, 32}, {133, 32}};
    for (const auto& c : cases) {
        std::unique_ptr<HICON__, IconDeleter> icon(static_cast<HICON>(
            LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.id), IMAGE_ICON, c.size, c.size, 0)));
        ASSERT_NE(icon.get(), nullptr) << "icon " << c.id;
        ICONINFO info = {};
        // GetIconInfo makes new bitmaps that the caller must delete, which is why both are freed
        // before the size is checked.
        ASSERT_TRUE(GetIconInfo(icon.get(), &info));
        BITMAP mask = {};
        GetObjectA(info.hbmMask, sizeof mask, &mask);
        DeleteObject(info.hbmMask);
        // A black and white icon has no colour bitmap; its mask then holds two pictures, one above
        // the other, and is twice as high. That is why only the width is compared below.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        EXPECT_EQ(mask.bmWidth, c.size) << "icon " << c.id;
    }
    // This icon is shared and belongs to the system, so it is not destroyed.
    EXPECT_NE(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(128)), nullptr);
}

// Opaque black pixels read black on both grounds; transparent ones show the ground.
TEST(Icons, ControlPickerCrossIsElevenPixelsCentredOnTenNine)
{
    const IconPixels icon = Render(133, 32);
    ASSERT_EQ(icon.size, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The bars run from 5 to 15 across and from 4 to 14 down, eleven pixels each, and
            // share (10, 9), so 21 pixels are black.
            const bool onCross = (y == 9 && x >= 5 && x <= 15) || (x == 10 && y >= 4 && y <= 14);
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            if (onCross) {
                EXPECT_EQ(icon.at(icon.onWhite, x, y), 0u);
                EXPECT_EQ(icon.at(icon.onBlack, x, y), 0u);
            } else {
                // Fatal outside the cross, so a wrong ground stops at its first pixel instead of
                // reporting up to about a thousand.
                ASSERT_EQ(icon.at(icon.onWhite, x, y), 0xFFFFFFu);
                ASSERT_EQ(icon.at(icon.onBlack, x, y), 0u);
            }
        }
    }
}

TEST(Icons, AreaIconIsADashedFrameWithACrossHairOnATransparentGround)
{
    const IconPixels icon = Render(130, 32);
    ASSERT_EQ(icon.size, 32);
    // Black on both grounds can only come from the icon itself, while a transparent pixel turns
    // white on white.
    auto opaqueBlack = [&](int x, int y) {
        return icon.at(icon.onWhite, x, y) == 0 && icon.at(icon.onBlack, x, y) == 0;
    };
    auto clear = [&](int x, int y) {
        return icon.at(icon.onWhite, x, y) == 0xFFFFFF && icon.at(icon.onBlack, x, y) == 0;
    };
    EXPECT_TRUE(clear(0, 0));
    EXPECT_TRUE(clear(31, 0));
    EXPECT_TRUE(clear(12, 12)) << "the inside of the frame is transparent";
    int dashes = 0, gaps = 0;
    // Looks at twelve pixels of the top edge. One that is neither black nor transparent counts on
    // neither side, and the exact dash pattern is left open.
    for (int x = 3; x <= 14; ++x) {
        if (opaqueBlack(x, 3))
            ++dashes;
        else if (clear(x, 3))
            ++gaps;
    }
    EXPECT_GT(dashes, 0) << "top edge drawn";
    EXPECT_GT(gaps, 0) << "top edge dashed";
    // The cross hair sits on the frame's lower right corner and reaches beyond it.
    EXPECT_TRUE(opaqueBlack(22, 22));
    // Five pixels to the right of and below the centre, so both arms are tested.
    EXPECT_TRUE(opaqueBlack(27, 22));
    EXPECT_TRUE(opaqueBlack(22, 27));
}

// The manifest makes the loader bind comctl32 to the side-by-side common controls 6,
// not to the system folder's version 5.
TEST(Manifest, BindsCommonControlsSix)
{
    // Calling into comctl32 makes the test program import it, so the module is already loaded when
    // GetModuleHandleA asks for it. That call adds no reference, so nothing is freed.
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    HMODULE comctl = GetModuleHandleA("comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(comctl, path, MAX_PATH);
    // The case of the loaded path is not fixed, so the search runs on a lower-case copy.
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A side-by-side assembly lies in a folder named after the assembly and its version, so the
    // path shows which one was bound.
    EXPECT_NE(lower.find("microsoft.windows.common-controls"), std::string::npos) << path;
    EXPECT_NE(lower.find("_6.0."), std::string::npos) << path;
}

namespace {

// Keeps OLE running for a scope. Only a successful start is paired with OleUninitialize; S_FALSE,
// for a thread that was already initialised, counts as success and needs its pair as well. It is
// declared first in the test so that the picture and the stream are released before OLE ends.
struct ComScope {
    HRESULT hr = OleInitialize(nullptr);
    ~ComScope()
    {
        if (SUCCEEDED(hr))
            OleUninitialize();
    }
};

// Takes over the reference that the creating call returned and gives it back once, so no AddRef is
// needed.
struct Releaser {
    void operator()(IUnknown* p) const { p->Release(); }
};

} // namespace

// The main dialog draws these through the system's picture decoder; they must decode
// there to 20 x 20 pixels: a blue disc with a light digit, the corners transparent.
TEST(StepPictures, DecodeThroughOlePictures)
{
    ComScope com;
    ASSERT_TRUE(SUCCEEDED(com.hr));
    for (int n = 1; n <= 3; ++n) {
        const std::string path = std::string(KELVORA_IMG_DIR) + "\\STEP" + std::to_string(n) + ".GIF";
        SCOPED_TRACE(path);
        IStream* raw = nullptr;
        ASSERT_EQ(SHCreateStreamOnFileA(path.c_str(), STGM_READ, &raw), S_OK);
        std::unique_ptr<IStream, Releaser> stream(raw);
        IPicture* picture = nullptr;
        // A size of 0 lets the decoder read the whole stream.
        ASSERT_EQ(OleLoadPicture(stream.get(), 0, FALSE, IID_IPicture, reinterpret_cast<void**>(&picture)), S_OK);
        std::unique_ptr<IPicture, Releaser> pic(picture);
        OLE_XSIZE_HIMETRIC hmWidth = 0;
        OLE_YSIZE_HIMETRIC hmHeight = 0;
        pic->get_Width(&hmWidth);
        pic->get_Height(&hmHeight);
        HDC screen = GetDC(nullptr);
        // A picture gives its size in hundredths of a millimetre, 2540 to the inch. At 96 dots per
        // inch 20 pixels are about 529 units, and 529 * 96 / 2540 rounds back to 20.
        const int w = MulDiv(hmWidth, GetDeviceCaps(screen, LOGPIXELSX), 2540);
        const int h = MulDiv(hmHeight, GetDeviceCaps(screen, LOGPIXELSY), 2540);
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(w, 20);
        EXPECT_EQ(h, 20);

        // Green lies in the middle byte both in a COLORREF and in a bitmap pixel, so 0x00FF00 can
        // be compared without swapping red and blue. It is also unlike the disc and the digit.
        const COLORREF ground = RGB(0, 255, 0);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = 20;
        bi.bmiHeader.biHeight = -20;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        std::unique_ptr<HDC__, DcDeleter> dc(CreateCompatibleDC(nullptr));
        std::unique_ptr<void, GdiDeleter> dib(CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        ASSERT_NE(bits, nullptr);
        HGDIOBJ old = SelectObject(dc.get(), dib.get());
        RECT all = {0, 0, 20, 20};
        std::unique_ptr<void, GdiDeleter> brush(CreateSolidBrush(ground));
        FillRect(dc.get(), &all, static_cast<HBRUSH>(brush.get()));
        // IPicture::Render takes the source rectangle bottom-up in HIMETRIC.
        pic->Render(dc.get(), 0, 0, 20, 20, 0, hmHeight, hmWidth, -hmHeight, nullptr);
        GdiFlush();
        const DWORD* p = static_cast<const DWORD*>(bits);
        auto rgb = [&](int x, int y) { return p[y * 20 + x] & 0xFFFFFF; };
        // The sum of the channels, from 0 to 765. The disc's 0x0040A0 gives 0 + 64 + 160 = 224 and
        // the green ground 255, so the limit of 600 below is passed only by light pixels.
        auto brightness = [&](int x, int y) {
            const DWORD v = rgb(x, y);
            return ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF);
        };
        EXPECT_EQ(rgb(0, 0), 0x00FF00u) << "corner is transparent";
        EXPECT_EQ(rgb(19, 19), 0x00FF00u) << "corner is transparent";
        EXPECT_EQ(rgb(2, 10), 0x0040A0u) << "disc is blue";
        // Counts over 8 columns and 12 rows in the middle, 96 pixels; each comparison adds 0 or 1,
        // and at least nine must be light.
        int light = 0;
        for (int y = 4; y < 16; ++y)
            for (int x = 6; x < 14; ++x)
                light += brightness(x, y) > 600;
        EXPECT_GT(light, 8) << "a light digit in the middle";
        SelectObject(dc.get(), old);
    }
}
