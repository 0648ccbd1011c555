// outtool: what the output end-to-end tests need on the Windows side beyond wintool.
//
//   outtool settext TEXT            puts TEXT on the clipboard as CF_TEXT
//   outtool gettext                 prints the clipboard's CF_TEXT; exit 2 without one
//   outtool hold [MS]               opens the clipboard, prints "held", keeps it open until
//                                   its stdin closes (or for MS milliseconds), then closes it
//   outtool reader HOLD_MS GAP_MS   keeps reading the clipboard, as a clipboard history or
//                                   sync does: opens it, reads its CF_DIB, keeps it open
//                                   HOLD_MS, lets go for GAP_MS, and so on until its stdin
//                                   closes; prints "reading" once it first held it
//   outtool holdfile PATH           opens the existing file PATH with no sharing, prints "held",
//                                   keeps it open until its stdin closes
//   outtool scanner FOLDER HOLD_MS  looks at each new file of FOLDER as virus scanners and sync
//                                   clients do: opens it for reading, sharing reading only, as
//                                   soon as it can (each file on its own, the temporary files of
//                                   their writers too), and keeps it open HOLD_MS; prints
//                                   "watching" once it knows the files there already, then
//                                   "held NAME" and "let go NAME" for each file it held; until
//                                   its stdin closes
//   outtool synctime FOLDER         gives each new file of FOLDER (but temporary files, "~...")
//                                   the write time 1 January 2020 the moment its writer lets go
//                                   of it, as a sync client gives a file the server's time;
//                                   prints "watching" once it knows the files there already,
//                                   then "set NAME" for each; until its stdin closes
//   outtool post TITLE MESSAGE      posts MESSAGE (a number) to the top-level window TITLE
//   outtool dibfiles FOLDER         captures the screen rectangle 0,0 to 64,48 and writes it
//                                   as FOLDER\dib<N>.bmp at 1, 4, 8, 24 and 32 bits
//   outtool errortext CODE          prints the system's text for the error CODE, as a box gives it
// Exit codes: 0 done, 2 not found, 3 failure;
// never 1: Wine ends a process it could not run with 1 (the harness then runs it again).
#include "app/ScreenBitmap.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kFailed = 3;

HWND MessageWindow()
{
    return CreateWindowExA(0, "STATIC", "outtool", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// A hidden window of this process that opens the clipboard, so that others can
// tell who holds it (GetOpenClipboardWindow).
class OwnerWindow {
public:
    OwnerWindow() : m_hwnd(MessageWindow()) {}
    ~OwnerWindow() { DestroyWindow(m_hwnd); }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    operator HWND() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

// Signalled once stdin reaches its end: how a test ends a lasting command.
class StdinEnd {
public:
    StdinEnd() : m_event(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        // The thread keeps a handle of its own: it ends only with stdin, possibly after this object.
        HANDLE event = nullptr;
        DuplicateHandle(GetCurrentProcess(), m_event.get(), GetCurrentProcess(), &event, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
        std::thread([event = UniqueHandle(event)] {
            char byte;
            DWORD read;
            while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read != 0) {
            }
            SetEvent(event.get());
        }).detach();
    }
    StdinEnd(const StdinEnd&) = delete;
    StdinEnd& operator=(const StdinEnd&) = delete;

    // Waits up to ms milliseconds; true once stdin has ended.
    bool Wait(DWORD ms) const { return WaitForSingleObject(m_event.get(), ms) == WAIT_OBJECT_0; }

private:
    UniqueHandle m_event;
};

bool OpenClipboardWhenFree(HWND owner)
{
    for (int i = 0; i < 500; ++i) {
        if (OpenClipboard(owner)) return true;
        Sleep(10);
    }
    return false;
}

int SetText(const char* text)
{
    HWND owner = MessageWindow();
    if (!OpenClipboardWhenFree(owner)) return kFailed;
    EmptyClipboard();
    const size_t bytes = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(block), text, bytes);
    GlobalUnlock(block);
    const bool placed = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
    if (!placed) GlobalFree(block);
    DestroyWindow(owner);
    return placed ? 0 : 1;
}

int GetText()
{
    if (!OpenClipboardWhenFree(nullptr)) return kFailed;
    int result = 2;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* text = static_cast<const char*>(GlobalLock(data))) {
            std::printf("%s\n", text);
            GlobalUnlock(data);
            result = 0;
        }
    }
    CloseClipboard();
    return result;
}

int Hold(DWORD ms)
{
    OwnerWindow owner;
    if (!OpenClipboardWhenFree(owner)) return kFailed;
    std::printf("held\n");
    std::fflush(stdout);
    StdinEnd().Wait(ms);
    CloseClipboard();
    return 0;
}

int Read(DWORD holdMs, DWORD gapMs)
{
    OwnerWindow owner;
    StdinEnd stdinEnd;
    bool announced = false;
    do {
        if (!OpenClipboard(owner)) continue;
        GetClipboardData(CF_DIB);
        if (!announced) {
            std::printf("reading\n");
            std::fflush(stdout);
            announced = true;
        }
        stdinEnd.Wait(holdMs);
        CloseClipboard();
    } while (!stdinEnd.Wait(gapMs));
    return 0;
}

// Another program's hold on a file, as an image viewer that keeps it open may have.
int HoldFile(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kFailed;
    std::printf("held\n");
    std::fflush(stdout);
    StdinEnd().Wait(INFINITE);
    CloseHandle(file);
    return 0;
}

// The files of folder, each by name and by what tells it apart for a scanner: another
// file put at a name it saw (a newer write time) is new again.
std::map<std::string, std::string> FilesOf(const std::string& folder)
{
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        files[found.cFileName] = std::string(found.cFileName) + "|" +
                                 std::to_string(found.ftLastWriteTime.dwHighDateTime) + "." +
                                 std::to_string(found.ftLastWriteTime.dwLowDateTime);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

// Opens path the moment its writer lets it go (as a scanner that looks at each file
// when it is closed): tried again at once while the writer keeps it to itself.
// INVALID_HANDLE_VALUE when it is gone.
HANDLE OpenOnceLetGo(const std::string& path, DWORD access, DWORD share)
{
    const DWORD start = GetTickCount();
    for (;;) {
        HANDLE file = CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
            GetTickCount() - start > 10000)
            return file;
    }
}

// Calls lookAt(path, name) for each new file of folder, each on a thread of its own, as a
// scanner's many threads do: one held for long keeps none of the others from being opened
// the moment they can be. Prints "watching" once it knows the files there already; until
// stdin closes.
int WatchNewFiles(const std::string& folder, const std::function<void(const std::string&, const std::string&)>& lookAt)
{
    StdinEnd stdinEnd;
    HANDLE change = FindFirstChangeNotificationA(
        folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
    if (change == INVALID_HANDLE_VALUE) return kFailed;
    std::set<std::string> seen;
    for (const auto& file : FilesOf(folder)) seen.insert(file.second);
    std::printf("watching\n");
    std::fflush(stdout);
    std::vector<std::thread> lookers;
    while (!stdinEnd.Wait(0)) {
        if (WaitForSingleObject(change, 5) == WAIT_OBJECT_0) FindNextChangeNotification(change);
        for (const auto& file : FilesOf(folder)) {
            if (seen.insert(file.second).second) lookers.emplace_back(lookAt, folder + "\\" + file.first, file.first);
        }
    }
    for (std::thread& looker : lookers) looker.join();
    FindCloseChangeNotification(change);
    return 0;
}

// Prints "what name" as one line, from any thread.
void Say(const char* what, const std::string& name)
{
    static std::mutex output;
    std::lock_guard<std::mutex> lock(output);
    std::printf("%s %s\n", what, name.c_str());
    std::fflush(stdout);
}

int Scan(const std::string& folder, DWORD holdMs)
{
    return WatchNewFiles(folder, [holdMs](const std::string& path, const std::string& name) {
        HANDLE held = OpenOnceLetGo(path, GENERIC_READ, FILE_SHARE_READ);
        if (held == INVALID_HANDLE_VALUE) return;
        Say("held", name);
        Sleep(holdMs);
        CloseHandle(held);
        Say("let go", name);
    });
}

int SyncTime(const std::string& folder)
{
    // 1 January 2020, 00:00 UTC: any time but the one the writer gave the file.
    const FILETIME server{0x69050000, 0x01D5C036};
    return WatchNewFiles(folder, [server](const std::string& path, const std::string& name) {
        // Temporary files ("~...") are left alone, as sync clients leave them.
        if (name[0] == '~') return;
        HANDLE file = OpenOnceLetGo(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        if (file == INVALID_HANDLE_VALUE) return;
        FILETIME now;
        // The file it gave the time to comes again as a new one: it is left as it is.
        if (GetFileTime(file, nullptr, nullptr, &now) && CompareFileTime(&now, &server) != 0 &&
            SetFileTime(file, nullptr, nullptr, &server))
            Say("set", name);
        CloseHandle(file);
    });
}

int Post(const char* title, UINT message)
{
    HWND target = FindWindowA(nullptr, title);
    if (!target) return 2;
    return PostMessageA(target, message, 0, 0) ? 0 : 1;
}

int DibFiles(const std::string& folder)
{
    CBitmap capture;
    if (!CaptureScreenRect(RECT{0, 0, 64, 48}, &capture, FALSE)) return kFailed;
    for (WORD bits : {WORD(1), WORD(4), WORD(8), WORD(24), WORD(32)}) {
        HGLOBAL dib = ConvertBitmapToDib(&capture, bits, BI_RGB, nullptr);
        if (!dib) return kFailed;
        const std::string path = folder + "\\dib" + std::to_string(bits) + ".bmp";
        const WORD code = WriteDibFile(dib, path.c_str());
        FreeDib(dib);
        if (code != kDibFileWritten) return kFailed;
    }
    return 0;
}

int ErrorText(DWORD code)
{
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0, nullptr);
    if (!text) return 2;
    std::printf("%s\n", text);
    LocalFree(text);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "settext" && argc > 2) return SetText(argv[2]);
    if (cmd == "gettext") return GetText();
    if (cmd == "hold") return Hold(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : INFINITE);
    if (cmd == "reader" && argc > 3)
        return Read(std::strtoul(argv[2], nullptr, 10), std::strtoul(argv[3], nullptr, 10));
    if (cmd == "holdfile" && argc > 2) return HoldFile(argv[2]);
    if (cmd == "scanner" && argc > 3) return Scan(argv[2], std::strtoul(argv[3], nullptr, 10));
    if (cmd == "synctime" && argc > 2) return SyncTime(argv[2]);
    if (cmd == "post" && argc > 3) return Post(argv[2], static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)));
    if (cmd == "dibfiles" && argc > 2) return DibFiles(argv[2]);
    if (cmd == "errortext" && argc > 2) return ErrorText(std::strtoul(argv[2], nullptr, 0));
    std::fprintf(stderr, "outtool: bad arguments (see the comment at the top of outtool.cpp)\n");
    return kFailed;
}
