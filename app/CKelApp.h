// The application object: its InitInstance is the whole life of the program.
#pragma once

#include "framework/Framework.h"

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

// A box captioned "Error" with the system's text for the code.
void ShowSystemError(DWORD errorCode);
// ShowSystemError with GetLastError().
void ShowLastError();
