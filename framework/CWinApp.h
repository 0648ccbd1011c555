// The application object. Exactly one object of a class derived from CWinApp
// exists, as a global; its constructor registers it. The framework's WinMain
// (defined with CWinApp) calls its InitInstance; when that returns FALSE the
// program ends, else Run pumps messages until WM_QUIT.
#pragma once

#include "framework/CWnd.h"

#include <string>

class CWinApp : public CCmdTarget
{
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int Run();
    virtual int ExitInstance() { return 0; }

    // Standard help command handler; the program ships no help file, so there
    // is nothing to open.
    void OnHelp() {}

    HICON LoadIcon(UINT resourceId) const;
    HCURSOR LoadCursor(UINT resourceId) const;
    HCURSOR LoadStandardCursor(LPCSTR cursorName) const { return ::LoadCursor(nullptr, cursorName); }

    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    // The name given to the constructor, else the executable's base name.
    CString m_appName;
    CWnd* m_pMainWnd = nullptr;
};

// The application's name from the program's path: the file name without its folder
// and its extension, in the ANSI code page.
CString AppNameFromPath(const std::wstring& path);

// The one application object; null before it is constructed (and in programs
// without one, such as tests).
CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();
// The module whose resources (templates, strings, icons) the library loads.
HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxGetInstanceHandle();
// A message box owned by the main window, captioned with the application's name.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK);
int AfxMessageBox(UINT textId, UINT type = MB_OK);
