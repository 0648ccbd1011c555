#include "framework/CWinApp.h"

#include "framework/ModulePath.h"

namespace
{
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(LPCSTR appName)
{
    g_app = this;
    if (appName)
    {
        m_appName = appName;
    }
    else
    {
        // The wide call: the ANSI one cuts a path of MAX_PATH characters or more and
        // leaves it without its terminating zero.
        m_appName = AppNameFromPath(ModuleFileName(nullptr));
    }
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::Run()
{
    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0)
    {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return ExitInstance();
}

HICON CWinApp::LoadIcon(UINT resourceId) const
{
    return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resourceId));
}

HCURSOR CWinApp::LoadCursor(UINT resourceId) const
{
    return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resourceId));
}

CString AppNameFromPath(const std::wstring& path)
{
    std::wstring name = path.substr(path.rfind(L'\\') + 1);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.resize(dot);
    if (name.empty())
        return CString();
    const int size = ::WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return CString();
    std::string narrow(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, &narrow[0], size, nullptr, nullptr);
    return CString(narrow.c_str());
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    if (g_app && g_app->m_hInstance)
        return g_app->m_hInstance;
    return ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

int AfxMessageBox(LPCSTR text, UINT type)
{
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->m_hWnd : nullptr;
    LPCSTR caption = g_app ? static_cast<LPCSTR>(g_app->m_appName) : "Error";
    return ::MessageBoxA(owner, text, caption, type);
}

int AfxMessageBox(UINT textId, UINT type)
{
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text, type);
}

// The program's entry point: the one application object runs the program
// from its InitInstance. It lives here, beside the CWinApp constructor that
// every program's application object calls, so that linking the application
// object also links the entry point.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 1;
    app->m_hInstance = instance;
    app->m_lpCmdLine = commandLine;
    app->m_nCmdShow = showCommand;
    if (!app->InitInstance())
    {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
