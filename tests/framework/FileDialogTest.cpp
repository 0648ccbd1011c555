/*
 * Runs the system's file dialog for real and checks what CFileDialog hands back. Each test fills a
 * DialogScript and calls RunScripted, which publishes it through g_script and starts a thread
 * timer. The timer's callback fires while DoModal is waiting, looks for the dialog among the
 * thread's windows, types a name if the script has one, and posts OK or Cancel. Tests assert
 * script.done first, because the other results mean nothing if the dialog was not found.
 */
#include "framework/AnsiText.h"
#include "framework/Framework.h"
#include "tests/framework/WinTestHelpers.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// What the timer does to the system's file dialog once it shows.
struct DialogScript
{
    std::string typeName;      // empty (and typeWide too): cancel
    std::wstring typeWide;     // typed instead when set: letters outside the code page
    std::string shownName;     // the file name the dialog showed first
    bool done = false;
};
// A timer callback takes no user data, so the script reaches it through this pointer. It is set
// before the timer starts and cleared after the timer is killed.
DialogScript* g_script = nullptr;

HWND FileNameControl(HWND dialog)
{
    // The explorer-style dialog has the name in edit edt1 or in combo cmb13.
    for (int id : { 0x480, 0x47c })
    {
        if (HWND control = GetDlgItem(dialog, id))
            return control;
    }
    return nullptr;
}

BOOL CALLBACK DriveFileDialog(HWND window, LPARAM)
{
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    // done keeps later ticks from answering twice. #32770 is the system's dialog class, and a
    // window with a permanent CWnd is passed over as one of the program's own. TRUE goes on to the
    // next window.
    if (g_script->done || lstrcmpA(className, "#32770") != 0 || !IsWindowVisible(window) ||
        CWnd::FromHandlePermanent(window))
        return TRUE;
    HWND name = FileNameControl(window);
    // done is still false here, so a later tick tries again if the name control does not exist
    // yet.
    if (name == nullptr)
        return TRUE;
    char shown[MAX_PATH] = "";
    GetWindowTextA(name, shown, sizeof shown);
    g_script->shownName = shown;
    g_script->done = true;
    if (g_script->typeName.empty() && g_script->typeWide.empty())
    {
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    else
    {
        if (g_script->typeWide.empty())
            SetWindowTextA(name, g_script->typeName.c_str());
        else
            SetWindowTextW(name, g_script->typeWide.c_str());
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return FALSE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), DriveFileDialog, 0);
}

// Runs the dialog while the timer plays the script on it.
INT_PTR RunScripted(CFileDialog& dialog, DialogScript& script)
{
    g_script = &script;
    // With a null window the system chooses the timer id, so KillTimer needs the returned one.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, OnTimer);
    INT_PTR result = dialog.DoModal();
    KillTimer(nullptr, timer);
    g_script = nullptr;
    return result;
}

std::string TempFolder()
{
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    std::string folder(base);
    // The system's path ends in a backslash; callers add their own before the file name.
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}
}

TEST(FileDialog, SaveAsAppendsTheDefaultExtensionAndGivesTheFullPath)
{
    DialogScript script;
    // No file named kvor_chosen.bmp may exist there: OFN_OVERWRITEPROMPT would ask about it, and
    // the script answers just one dialog.
    script.typeName = TempFolder() + "\\kvor_chosen";
    CFileDialog dialog(FALSE, "bmp", "start.bmp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Bitmap (*.bmp)|*.bmp");
    INT_PTR result = RunScripted(dialog, script);

    ASSERT_TRUE(script.done) << "the file dialog did not show";
    EXPECT_EQ(script.shownName, "start.bmp");
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(dialog.GetPathName(), (script.typeName + ".bmp").c_str());
    EXPECT_STREQ(dialog.GetFileName(), "kvor_chosen.bmp");
    EXPECT_STREQ(dialog.GetFileExt(), "bmp");
}

TEST(FileDialog, ChosenPathComesAsChosenAndInAnsiOnlyWhenTheCodePageHoldsIt)
{
    // Code page 1252 here: it has "\u00e9", not "\u0141" or the full-width backslash.
    struct Case { const wchar_t* leaf; const char* ansiLeaf; };   // ansiLeaf null: no ANSI path
    const Case cases[] = {
        { L"caf\u00e9.bmp", "caf\xe9.bmp" },
        { L"\u0141\u00f3d\u017a.bmp", nullptr },
        { L"a\uff3cb.bmp", nullptr },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.leaf)));
        DialogScript script;
        script.typeWide = WideFromAnsi(TempFolder().c_str()) + L"\\" + c.leaf;
        CFileDialog dialog(FALSE, "bmp", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Bitmap (*.bmp)|*.bmp");
        INT_PTR result = RunScripted(dialog, script);

        ASSERT_TRUE(script.done) << "the file dialog did not show";
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(testing::PrintToString(dialog.GetWidePathName()), testing::PrintToString(script.typeWide));
        const std::string ansi = c.ansiLeaf ? TempFolder() + "\\" + c.ansiLeaf : "";
        EXPECT_STREQ(dialog.GetPathName(), ansi.c_str());
    }
}

TEST(FileDialog, CancelReturnsIdCancel)
{
    // Both names stay empty, which makes the timer post Cancel.
    DialogScript script;
    CFileDialog dialog(FALSE, "gif", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "GIF (*.gif)|*.gif||");
    INT_PTR result = RunScripted(dialog, script);

    ASSERT_TRUE(script.done) << "the file dialog did not show";
    EXPECT_EQ(result, IDCANCEL);
}
