#include "outputs/FileNameCheck.h"

#include "framework/CDataExchange.h"
#include "framework/CWnd.h"
#include "outputs/NumberedNames.h"

#include <windows.h>

#include <cctype>

namespace {

const char* const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

// The file part as the system takes it: after the last separator, trailing dots and
// spaces dropped, and after a drive ("C:") when no folder comes before it.
std::string FilePart(const std::string& name, unsigned codePage)
{
    const FileNameParts parts = SplitFileNameInCodePage(name, codePage);
    std::string leaf = parts.baseName + parts.extension;
    const bool wholeName = leaf.size() == WithoutTrailingDotsAndSpaces(name).size();
    if (wholeName && leaf.size() >= 2 && leaf[1] == ':' && std::isalpha(static_cast<unsigned char>(leaf[0])))
        leaf.erase(0, 2);
    return leaf;
}

// The device a file part stands for: the system reads only what comes before its
// first dot or colon, without the spaces at its end ("con .txt" is CON).
std::string DeviceOfFilePart(const std::string& leaf)
{
    std::string stem = leaf.substr(0, leaf.find_first_of(".:"));
    stem.erase(stem.find_last_not_of(' ') + 1);
    for (const char* device : kDevices) {
        if (lstrcmpiA(stem.c_str(), device) == 0) return device;
    }
    return std::string();
}

} // namespace

FileNameFault CheckFileName(const std::string& name)
{
    return CheckFileNameInCodePage(name, CP_ACP);
}

FileNameFault CheckFileNameInCodePage(const std::string& name, unsigned codePage)
{
    const std::string leaf = FilePart(name, codePage);
    if (leaf.empty()) {
        // What the system dropped from the end tells blanks from a folder.
        const std::string dropped = name.substr(WithoutTrailingDotsAndSpaces(name).size());
        const bool blank = name.empty() || (!dropped.empty() && dropped.find('.') == std::string::npos);
        return blank ? FileNameFault::Blank : FileNameFault::NoFilePart;
    }
    return DeviceOfFilePart(leaf).empty() ? FileNameFault::None : FileNameFault::DeviceName;
}

std::string DeviceOfFileName(const std::string& name)
{
    return DeviceOfFilePart(FilePart(name, CP_ACP));
}

std::string FileNameRefusal(const std::string& name)
{
    switch (CheckFileName(name)) {
    case FileNameFault::NoFilePart:
        return "\"" + name + "\" names a folder, not a file. Please enter a file name.";
    case FileNameFault::DeviceName:
        return "\"" + name + "\" cannot be used: the system keeps the name " + DeviceOfFileName(name)
               + " for a device. Please enter another file name.";
    default:
        return std::string();
    }
}

void DDX_FileName(CDataExchange* dx, int id, CString& value)
{
    CString name = value;
    DDX_Text(dx, id, name);
    if (dx->m_bSaveAndValidate) {
        const std::string refusal = FileNameRefusal(static_cast<LPCSTR>(name));
        if (!refusal.empty()) {
            ::MessageBoxA(::GetAncestor(dx->m_pDlgWnd->m_hWnd, GA_ROOT), refusal.c_str(), "Error", MB_ICONHAND);
            dx->Fail();
        }
    }
    value = name;
}
