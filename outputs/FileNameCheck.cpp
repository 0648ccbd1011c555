#include "outputs/FileNameCheck.h"

#include "framework/AnsiText.h"
#include "framework/CDataExchange.h"
#include "framework/CWnd.h"
#include "outputs/FileWriter.h"
#include "outputs/NumberedNames.h"

#include <windows.h>

#include <cwchar>

namespace {

// The names the system keeps for devices, superscript digits among them.
const wchar_t* const kDevices[] = {
    L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7",
    L"COM8", L"COM9", L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9",
    L"COM\u00B9", L"COM\u00B2", L"COM\u00B3", L"LPT\u00B9", L"LPT\u00B2", L"LPT\u00B3", L"CONIN$", L"CONOUT$"};

// The file part as the system takes it: after the last separator or the drive,
// trailing dots and spaces dropped.
std::string FilePart(const std::string& name, unsigned codePage)
{
    const FileNameParts parts = SplitFileNameInCodePage(name, codePage);
    return parts.baseName + parts.extension;
}

// The device a file part of the code page stands for, named in it: the system reads
// only what comes before its first dot or colon, without the spaces at its end
// ("con .txt" is CON).
std::string DeviceOfFilePart(const std::string& leaf, unsigned codePage)
{
    std::string stem = leaf.substr(0, leaf.find_first_of(".:"));
    stem.erase(stem.find_last_not_of(' ') + 1);
    const std::wstring wideStem = WideInCodePage(stem.c_str(), codePage);
    for (const wchar_t* device : kDevices) {
        if (_wcsicmp(wideStem.c_str(), device) == 0) return ExactInCodePage(device, codePage).value_or(std::string());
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
    if (!DeviceOfFilePart(leaf, codePage).empty()) return FileNameFault::DeviceName;
    return leaf.find(':') == std::string::npos ? FileNameFault::None : FileNameFault::Stream;
}

std::string DeviceOfFileName(const std::string& name)
{
    return DeviceOfFilePart(FilePart(name, CP_ACP), CP_ACP);
}

std::string FileNameRefusal(const std::string& name, bool numbered)
{
    switch (CheckFileName(name)) {
    case FileNameFault::None:
        // The first numbered name is as short as any of them up to number 9999.
        if (!numbered || FitsTheSystemsNames(MakeNumberedName(SplitFileName(name), 1))) return std::string();
        return "\"" + name + "\" is too long for the numbered names of a session of several images: they would have "
               "more than the " + std::to_string(MAX_PATH - 1) + " characters the system takes. Please enter a "
               "shorter file name.";
    case FileNameFault::NoFilePart:
        return "\"" + name + "\" names a folder, not a file. Please enter a file name.";
    case FileNameFault::DeviceName:
        return "\"" + name + "\" cannot be used: the system keeps the name " + DeviceOfFileName(name)
               + " for a device. Please enter another file name.";
    case FileNameFault::Stream:
        return "\"" + name + "\" names a stream inside a file, not a file. Please enter a file name.";
    default:
        return std::string();
    }
}

void DDX_FileName(CDataExchange* dx, int id, CString& value, bool numbered)
{
    CString name = value;
    DDX_Text(dx, id, name);
    if (dx->m_bSaveAndValidate) {
        const std::string refusal = FileNameRefusal(static_cast<LPCSTR>(name), numbered);
        if (!refusal.empty()) {
            ::MessageBoxA(::GetAncestor(dx->m_pDlgWnd->m_hWnd, GA_ROOT), refusal.c_str(), "Error", MB_ICONHAND);
            dx->Fail();
        }
    }
    value = name;
}
