/*
 * Checks the application object from outside and the program name from inside. The first test
 * starts a separate probe program and reads its exit code; the second calls AppNameFromPath
 * directly.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

#include "framework/Framework.h"

TEST(App, EntryPointRunsTheApplicationObjectAndEndsWithItsExitCode)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self);
    // The + 1 keeps the backslash, so the probe is looked for in this test program's own folder.
    path = path.substr(0, path.rfind('\\') + 1) + "framework_app_probe.exe";

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The quotes keep a folder name with spaces in one argument.
    std::string commandLine = "\"" + path + "\"";
    ASSERT_TRUE(CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The probe returns 100 plus its flags 1, 2 and 4. A result of 105 would mean that the command
    // map missed the help handler.
    EXPECT_EQ(code, 107u);
}

TEST(App, NameIsTheProgramsFileNameWithoutFolderAndExtension)
{
    // A folder path longer than MAX_PATH, whose ANSI form the system would cut.
    const std::wstring deep = L"Z:\\" + std::wstring(MAX_PATH, L'd') + L"\\a-rather-long-folder";
    const struct
    {
        std::wstring path;
        const char* name;
    } cases[] = {
        {deep + L"\\kvor.exe", "kvor"},
        {L"C:\\Program Files\\Kelvora\\kvor.exe", "kvor"},
        {L"C:\\some.folder\\program", "program"},
        {L"C:\\x\\name.with.dots.exe", "name.with.dots"},
        {L"kvor.exe", "kvor"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(static_cast<LPCSTR>(AppNameFromPath(c.path)), c.name) << c.path.size() << " characters";
}
