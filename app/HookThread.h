// The thread that owns the system-wide hooks for the program's whole life. For programs
// the system cannot load hook.dll into (Store apps, programs of the other bitness) it calls
// the hooks on the thread that installed them, and their input waits until that thread
// takes its messages: this one does nothing else, so a capture on the dialog's thread
// never holds their keyboard and mouse.
#pragma once
#include <windows.h>

#include "hook/HookExports.h"

class HookThread
{
public:
    // Starts the thread, which installs the hooks with `attach`, and returns once they are
    // in place. `free` (may be null) removes them, on the same thread, in Stop.
    HookThread(AttachDllFn attach, FreeDllFn free);
    // Stops the thread if Stop has not.
    ~HookThread();
    HookThread(const HookThread&) = delete;
    HookThread& operator=(const HookThread&) = delete;

    // False when the thread could not be started: no hook is installed.
    bool Running() const { return m_thread != nullptr; }

    // Removes the hooks and ends the thread; returns once it has ended.
    void Stop();

private:
    static DWORD WINAPI Run(void* self);

    AttachDllFn m_attach;
    FreeDllFn m_free;
    HANDLE m_ready = nullptr;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
};
