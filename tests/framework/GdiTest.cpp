/*
 * Checks how the GDI wrappers own and track system handles: a wrapper deletes its handle when it
 * dies unless the handle was detached, a handle leads back to its wrapper, and selecting an object
 * returns the one it replaced. Plain Win32 calls on the kept handles confirm this independently of
 * the wrappers. Further tests cover HIMETRIC conversion and palette entries.
 */
#include "framework/Framework.h"

#include <gtest/gtest.h>
#include <vector>

TEST(Gdi, AttachedHandleLeadsBackToItsObjectAndIsDeletedWithIt)
{
    // Declared outside the block, so the handle value can still be examined after the bitmap's
    // destructor has run.
    HBITMAP handle = nullptr;
    {
        CBitmap bitmap;
        CClientDC screen(nullptr);
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 8, 4));
        handle = static_cast<HBITMAP>(bitmap.GetSafeHandle());
        EXPECT_EQ(CBitmap::FromHandle(handle), &bitmap);
        EXPECT_EQ(CGdiObject::FromHandlePermanent(handle), &bitmap);
        BITMAP info{};
        EXPECT_TRUE(bitmap.GetBitmap(&info));
        EXPECT_EQ(info.bmWidth, 8);
        EXPECT_EQ(info.bmHeight, 4);
    }
    // GetObjectType gives 0 for a handle that is no longer valid. The map entry must go as well,
    // or a reused handle value would lead to a dead object.
    EXPECT_EQ(::GetObjectType(handle), 0u);
    EXPECT_EQ(CGdiObject::FromHandlePermanent(handle), nullptr);
}

TEST(Gdi, DetachedHandleSurvivesTheObject)
{
    HGDIOBJ handle = nullptr;
    {
        CBrush brush(RGB(1, 2, 3));
        handle = brush.Detach();
        EXPECT_EQ(brush.GetSafeHandle(), nullptr);
    }
    // Detach passed ownership to the test, which therefore deletes the brush itself.
    EXPECT_EQ(::GetObjectType(handle), static_cast<DWORD>(OBJ_BRUSH));
    ::DeleteObject(handle);
}

TEST(Gdi, SelectObjectReturnsThePreviousObjectToPutBack)
{
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap first, second;
    ASSERT_TRUE(first.CreateCompatibleBitmap(&memory, 2, 2));
    ASSERT_TRUE(second.CreateCompatibleBitmap(&memory, 2, 2));

    CBitmap* original = memory.SelectObject(&first);
    ASSERT_NE(original, nullptr);
    EXPECT_NE(original, &first);
    // The handle nobody attached gets a temporary wrapper, the same each time.
    EXPECT_EQ(CBitmap::FromHandle(static_cast<HBITMAP>(original->GetSafeHandle())), original);

    EXPECT_EQ(memory.SelectObject(&second), &first);
    // Putting the original back also frees second for deletion: a bitmap cannot be deleted while
    // it is selected into a device context, and both bitmaps are destroyed before memory.
    EXPECT_EQ(memory.SelectObject(original), &second);
    EXPECT_EQ(::GetCurrentObject(memory.m_hDC, OBJ_BITMAP), original->GetSafeHandle());
}

TEST(Gdi, HimetricConvertsAtTheDevicesPixelsPerInch)
{
    CClientDC screen(nullptr);
    if (screen.GetDeviceCaps(LOGPIXELSX) != 96 || screen.GetDeviceCaps(LOGPIXELSY) != 96)
        GTEST_SKIP() << "the display is not at 96 pixels per inch";
    // HIMETRIC units are hundredths of a millimetre, 2540 to the inch: 2540 * 96 / 2540 = 96 and
    // 1270 * 96 / 2540 = 48.
    CSize size(2540, 1270);
    screen.HIMETRICtoDP(&size);
    EXPECT_EQ(size, CSize(96, 48));
}

TEST(Gdi, PaletteReportsItsEntries)
{
    // LOGPALETTE already contains one entry, so three entries need room for two more.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    LOGPALETTE* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 3;
    PALETTEENTRY* entries = logical->palPalEntry;
    entries[0] = { 10, 20, 30, 0 };
    entries[1] = { 40, 50, 60, 0 };
    entries[2] = { 70, 80, 90, 0 };
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(logical));
    EXPECT_EQ(palette.GetEntryCount(), 3);
    PALETTEENTRY back[3]{};
    EXPECT_EQ(palette.GetPaletteEntries(0, 3, back), 3u);
    EXPECT_EQ(back[2].peGreen, 80);
}
