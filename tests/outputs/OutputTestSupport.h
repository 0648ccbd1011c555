#pragma once
// Fixtures shared by the output tests: a settings key of their own, a scratch
// folder, a top-level parent window, and bitmaps with a known pattern.
#include "framework/Framework.h"
#include "support/CRegSettings.h"
#include "tests/tools/BitmapPixels.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace outputtest {

constexpr char kSettingsName[] = "KelvoraOutputsTest";

inline void DeleteSettingsKey()
{
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string("Software\\Trevalt\\") + kSettingsName).c_str());
}

// A settings value as the registry holds it; empty when missing.
inline std::string ReadSettingsText(UINT nameId)
{
    CString name;
    name.LoadString(nameId);
    char value[512] = "";
    DWORD size = sizeof value;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string("Software\\Trevalt\\") + kSettingsName).c_str(), 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return "";
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
        value[0] = 0;
    RegCloseKey(key);
    return value;
}

inline bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A file's whole contents; "(unreadable)" when it cannot be opened.
inline std::string ReadText(const std::string& path)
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

// The system's own text for an error code, as a user would read it.
inline std::string SystemText(DWORD error)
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

// Another program's hold on a file it opened, let go after `ms` milliseconds.
class HeldFor {
public:
    HeldFor(HANDLE file, DWORD ms) : m_letGo([file, ms] {
        Sleep(ms);
        CloseHandle(file);
    })
    {
    }
    ~HeldFor() { m_letGo.join(); }
    HeldFor(const HeldFor&) = delete;
    HeldFor& operator=(const HeldFor&) = delete;

private:
    std::thread m_letGo;
};

// Gives the file the write time 1 January 2020, as a sync client gives a file the
// server's time, sharing it with everyone meanwhile.
inline void SetServerWriteTime(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
    const FILETIME server{0x69050000, 0x01D5C036};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &server));
    CloseHandle(file);
}

inline void WriteText(const std::string& path, const std::string& text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// A fresh, empty folder under the temporary folder, removed with its files.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* name)
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        m_path = std::string(temp) + name;
        Clear();
        CreateDirectoryA(m_path.c_str(), nullptr);
    }
    ~ScratchFolder()
    {
        Clear();
        RemoveDirectoryA(m_path.c_str());
    }
    std::string operator/(const char* leaf) const { return m_path + "\\" + leaf; }
    const std::string& Path() const { return m_path; }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((m_path + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    void Clear() const
    {
        for (const auto& leaf : Files()) DeleteFileA((m_path + "\\" + leaf).c_str());
    }
    std::string m_path;
};

// What one Output call came to: its result, or the text of the class library's file
// exception that it raised.
template <class Execute>
std::string Outcome(Execute& output, CBitmap* image)
{
    try {
        return std::to_string(output.Output(image));
    } catch (CFileException* e) {
        char text[512];
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        return std::string("file exception: ") + text;
    }
}

using kelvora_test::GradientPixel;

// A display-compatible bitmap of width x height painted with GradientPixel.
inline void MakePatternBitmap(CBitmap& bitmap, int width, int height)
{
    HDC screen = GetDC(nullptr);
    bitmap.Attach(CreateCompatibleBitmap(screen, width, height));
    ReleaseDC(nullptr, screen);
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = GradientPixel(x, y);
    kelvora_test::WriteBitmapPixels(bitmap, width, height, pixels);
}

// Pixels that no coder can pack small: each image is about as large in every format
// as it is unpacked.
inline void MakeNoiseBitmap(CBitmap& bitmap, int width, int height)
{
    HDC screen = GetDC(nullptr);
    bitmap.Attach(CreateCompatibleBitmap(screen, width, height));
    ReleaseDC(nullptr, screen);
    std::vector<uint32_t> pixels(size_t(width) * height);
    uint32_t state = 12345;
    for (uint32_t& pixel : pixels) {
        state = state * 1103515245u + 12345u;
        pixel = (state >> 8) & 0xFFFFFFu;
    }
    kelvora_test::WriteBitmapPixels(bitmap, width, height, pixels);
}

// A hidden top-level window to parent the pages.
class ParentWindow {
public:
    ParentWindow()
    {
        m_hwnd = CreateWindowExA(0, "STATIC", "outputs test", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr,
                                 GetModuleHandle(nullptr), nullptr);
    }
    ~ParentWindow() { DestroyWindow(m_hwnd); }
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;
    CWnd* Wnd() const { return CWnd::FromHandle(m_hwnd); }

private:
    HWND m_hwnd;
};

} // namespace outputtest
