// The application object: its InitInstance is the whole life of the program.
#pragma once

#include "framework/Framework.h"
#include "hook/HookExports.h"

class CKelApp : public CWinApp
{
public:
    CKelApp();

    // Loads the hook library, runs the main dialog, unloads the library; always
    // FALSE, so that the framework ends the program without a message loop.
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

// The hook library, loaded at start-up and valid until the main dialog has closed.
// Its exports are looked up by name here right before each use.
extern HMODULE g_hookModule;

// One export of the hook library, looked up right before its use; nullptr when the
// library or the export is missing, and the caller then skips the call.
template <typename Fn>
Fn FindHookExport(const char* name)
{
    return g_hookModule ? BindHookExport<Fn>(g_hookModule, name) : nullptr;
}

// A box captioned "Error" with the system's text for the code.
void ShowSystemError(DWORD errorCode);
// ShowSystemError with GetLastError().
void ShowLastError();
