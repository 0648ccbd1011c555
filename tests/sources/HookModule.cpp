// The hook library's module handle, for test programs built without the
// application object.
#include <windows.h>

HMODULE g_hookModule = nullptr;
