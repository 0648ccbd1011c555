// A stand-in for hook.dll that installs no hooks: it notes each call of its exports
// (and its unload) in the file named by KELVORA_HOOK_LOG, so that a test can see what
// kvor.exe called, in which order and on which thread. Built with and without attachDll.
#include <windows.h>

#include <cstring>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

void Note(const char* what)
{
    char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("KELVORA_HOOK_LOG", path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return;
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    char line[256];
    char module[MAX_PATH] = "";
    GetModuleFileNameA(reinterpret_cast<HMODULE>(&__ImageBase), module, sizeof module);
    wsprintfA(line, "%s %s\r\n", what, module);
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
    CloseHandle(file);
}

// The thread that loaded the library (the program's first), and the one that called attachDll.
DWORD g_loadThread = 0;
DWORD g_attachThread = 0;

} // namespace

extern "C" {

#ifdef STAND_IN_WITH_ATTACH
__declspec(dllexport) HHOOK __cdecl attachDll()
{
    // The hooks belong on a thread of their own, which takes messages for the program's life.
    g_attachThread = GetCurrentThreadId();
    Note(g_attachThread == g_loadThread ? "attachDll-on-the-program's-first-thread" : "attachDll");
    return nullptr;
}
#endif

__declspec(dllexport) void __cdecl freeDll()
{
    Note(GetCurrentThreadId() == g_attachThread ? "freeDll" : "freeDll-on-another-thread-than-attachDll");
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_loadThread = GetCurrentThreadId();
        Note("load");
    }
    if (reason == DLL_PROCESS_DETACH)
        Note("unload");
    return TRUE;
}

} // extern "C"
