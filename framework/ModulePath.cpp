#include "framework/ModulePath.h"

std::wstring ModuleFileName(HMODULE module)
{
    // A path that does not fit is cut to the buffer: grow it until the path fits with
    // room to spare, up to beyond the longest path the system knows (32767).
    for (DWORD size = MAX_PATH; size <= 65536; size *= 2) {
        std::wstring path(size, L'\0');
        const DWORD length = GetModuleFileNameW(module, &path[0], size);
        if (length == 0)
            return std::wstring();
        if (length < size) {
            path.resize(length);
            return path;
        }
    }
    return std::wstring();
}

std::wstring SiblingPath(const std::wstring& path, const wchar_t* leaf)
{
    const size_t slash = path.rfind(L'\\');
    return (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + leaf;
}
