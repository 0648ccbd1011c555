#include "app/HookThread.h"

HookThread::HookThread(AttachDllFn attach, FreeDllFn free) : m_attach(attach), m_free(free)
{
    m_ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!m_ready)
        return;
    m_thread = CreateThread(nullptr, 0, Run, this, 0, &m_threadId);
    if (m_thread)
        WaitForSingleObject(m_ready, INFINITE);
}

HookThread::~HookThread()
{
    Stop();
    if (m_ready)
        CloseHandle(m_ready);
}

void HookThread::Stop()
{
    if (!m_thread)
        return;
    // The thread's queue exists before it reports ready, so the message cannot be lost.
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
}

DWORD WINAPI HookThread::Run(void* self)
{
    HookThread& thread = *static_cast<HookThread*>(self);
    MSG msg;
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE); // gives the thread its queue
    thread.m_attach();
    SetEvent(thread.m_ready);
    // The system calls the hooks from within GetMessage.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    if (thread.m_free)
        thread.m_free();
    return 0;
}
