// The hook library's module handle, set by CKelApp::InitInstance. On its own, so that
// code which looks up the library's exports links without the application object.
#include "app/CKelApp.h"

HMODULE g_hookModule = nullptr;
