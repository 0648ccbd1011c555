// Replaces one imported function in a module's import table, so a test can
// count the calls that the program's code makes to a system function.
#pragma once

#include <windows.h>

// The previous address, or null when the module does not import the function.
void* PatchImport(HMODULE module, const char* dllName, const char* functionName, void* replacement);

// Patches for its lifetime; restores the original when destroyed.
class ScopedImportPatch
{
public:
    ScopedImportPatch(const char* dllName, const char* functionName, void* replacement);
    ~ScopedImportPatch();
    ScopedImportPatch(const ScopedImportPatch&) = delete;
    ScopedImportPatch& operator=(const ScopedImportPatch&) = delete;
    bool Active() const { return m_original != nullptr; }
    void* Original() const { return m_original; }

private:
    const char* m_dll;
    const char* m_function;
    void* m_original;
};
