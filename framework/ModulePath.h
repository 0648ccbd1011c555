// Paths of the program's own files, built with the wide calls: a folder named with
// letters outside the ANSI code page, or longer than MAX_PATH, must still be found.
#pragma once
#include <windows.h>

#include <string>

// The full path of the module's file (NULL: the program's own), however long; empty
// when the system cannot tell it.
std::wstring ModuleFileName(HMODULE module);

// The file `leaf` in the folder of the file `path`: everything up to its last '\'.
std::wstring SiblingPath(const std::wstring& path, const wchar_t* leaf);
