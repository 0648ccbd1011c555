// Shared pieces of the hook library's tests: loading hook.dll from the bin folder,
// running the peer process, reading the shared block, and a window that records posts.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hook/HookExports.h"
#include "hook/SharedHookState.h"

namespace hook_test {

// Returns the folder of the running test program with its trailing backslash, so a file name can
// be appended directly. hook.dll and hook_peer.exe are both looked for there.
inline std::string BinDir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

// The library, loaded by full path, with every export bound by name.
struct HookLibrary {
    // When this is null, every pointer below stays null as well, so check it before calling an
    // export.
    HMODULE module = nullptr;
    DWORD loadError = 0;
    FreeDllFn freeDll = nullptr;
    AttachDllFn attachDll = nullptr;
    DetachWndFn detachWnd = nullptr;
    AttachWndFn attachWnd = nullptr;
    DetachEditFn detachEdit = nullptr;
    AttachEditFn attachEdit = nullptr;
    DetachKeyCaptureFn detachKeyCapture = nullptr;
    AttachKeyCaptureFn attachKeyCapture = nullptr;

    HookLibrary() : module(LoadLibraryA((BinDir() + "hook.dll").c_str()))
    {
        if (!module) {
            // Taken at once, before another API call can overwrite the thread's last error.
            loadError = GetLastError();
            return;
        }
        freeDll = BindHookExport<FreeDllFn>(module, "freeDll");
        attachDll = BindHookExport<AttachDllFn>(module, "attachDll");
        detachWnd = BindHookExport<DetachWndFn>(module, "detachWnd");
        attachWnd = BindHookExport<AttachWndFn>(module, "attachWnd");
        detachEdit = BindHookExport<DetachEditFn>(module, "detachEdit");
        attachEdit = BindHookExport<AttachEditFn>(module, "attachEdit");
        detachKeyCapture = BindHookExport<DetachKeyCaptureFn>(module, "detachKeyCapture");
        attachKeyCapture = BindHookExport<AttachKeyCaptureFn>(module, "attachKeyCapture");
    }
    ~HookLibrary()
    {
        // Once the library is released the bound pointers may no longer be called, so they must
        // not be kept beyond this object.
        if (module)
            FreeLibrary(module);
    }
    // A copy would release the same module a second time.
    HookLibrary(const HookLibrary&) = delete;
    HookLibrary& operator=(const HookLibrary&) = delete;
};

// A view of the named block, opened independently of the library.
class BlockView {
public:
    // The same access is used for the mapping and for the view, so a test that writes through
    // operator-> must ask for FILE_MAP_WRITE. If the block does not exist, state_ stays null and
    // IsOpen() returns false.
    explicit BlockView(DWORD access = FILE_MAP_READ) : mapping_(OpenFileMappingA(access, FALSE, kSharedHookStateName))
    {
        if (mapping_)
            state_ = static_cast<volatile SharedHookState*>(MapViewOfFile(mapping_, access, 0, 0, 0));
    }
    ~BlockView()
    {
        if (state_)
            UnmapViewOfFile(const_cast<SharedHookState*>(state_));
        if (mapping_)
            CloseHandle(mapping_);
    }
    BlockView(const BlockView&) = delete;
    BlockView& operator=(const BlockView&) = delete;
    // Volatile makes each access go to memory, since the library and other processes change the
    // block behind the compiler's back. The pointer is null when the block is not open.
    volatile SharedHookState* operator->() const { return state_; }
    bool IsOpen() const { return state_ != nullptr; }
    // Copies the first twelve 32-bit words in block order, so later changes do not show in the
    // result. Requires IsOpen().
    std::vector<DWORD> Words() const
    {
        const volatile DWORD* w = reinterpret_cast<const volatile DWORD*>(state_);
        return std::vector<DWORD>(w, w + 12);
    }

private:
    HANDLE mapping_ = nullptr;
    volatile SharedHookState* state_ = nullptr;
};

// Runs a program to its end and returns its standard output (exit code in *exitCode).
inline std::string RunAndRead(const std::string& commandLine, DWORD* exitCode = nullptr)
{
    // TRUE makes both pipe ends inheritable, which the child needs for its output.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0))
        return "";
    // The read end is taken back out of inheritance, so only this process holds it.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::string line = commandLine;
    // The command line is passed in a writable copy, as the API's parameter is not const. Handle
    // inheritance must be on or the child could not use writeEnd.
    const BOOL started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // Has to happen before the reading loop: while this process keeps a write end open, the pipe
    // never reports its end and ReadFile would block after the child has exited.
    CloseHandle(writeEnd);
    std::string out;
    if (started) {
        char buf[512];
        DWORD got = 0;
        while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0)
            out.append(buf, got);
        // Waits only after the output is drained, because a child facing a full pipe would block
        // and never exit.
        WaitForSingleObject(pi.hProcess, 30000);
        // Left untouched if the program did not start, so callers set a failure value beforehand.
        if (exitCode)
            GetExitCodeProcess(pi.hProcess, exitCode);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(readEnd);
    return out;
}

inline std::string Peer(const std::string& args, DWORD* exitCode = nullptr)
{
    // The quotes keep a folder name with spaces together, since CreateProcessA gets no separate
    // program name and takes it from this line.
    return RunAndRead("\"" + BinDir() + "hook_peer.exe\" " + args, exitCode);
}

} // namespace hook_test
