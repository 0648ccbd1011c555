// The one application object of kvor.exe; the framework's entry point runs it.
#include "app/CKelApp.h"

CKelApp theApp;
