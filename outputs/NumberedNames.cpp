#include "outputs/NumberedNames.h"

#include <windows.h>

#include <cstdio>
#include <string_view>

namespace {

// Index of the last of the `separators` in text that is a character of its own,
// not the trail byte of a double-byte character; npos when there is none.
size_t FindLastCharacter(const std::string& text, std::string_view separators, UINT codePage)
{
    size_t found = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[i])) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (separators.find(text[i]) != std::string_view::npos) found = i;
    }
    return found;
}

} // namespace

std::string WithoutTrailingDotsAndSpaces(const std::string& name)
{
    // Neither byte is ever the trail byte of a double-byte character.
    const size_t last = name.find_last_not_of(". ");
    return last == std::string::npos ? std::string() : name.substr(0, last + 1);
}

FileNameParts SplitFileName(const std::string& name)
{
    return SplitFileNameInCodePage(name, CP_ACP);
}

FileNameParts SplitFileNameInCodePage(const std::string& name, unsigned codePage)
{
    const std::string taken = WithoutTrailingDotsAndSpaces(name);
    FileNameParts parts;
    parts.baseName = taken;
    const size_t slash = FindLastCharacter(taken, "\\/", codePage);
    if (slash != std::string::npos) {
        parts.folder = taken.substr(0, slash);
        parts.baseName = taken.substr(slash + 1);
    }
    const size_t dot = FindLastCharacter(parts.baseName, ".", codePage);
    if (dot != std::string::npos) {
        parts.extension = parts.baseName.substr(dot);
        parts.baseName.resize(dot);
    }
    return parts;
}

std::string MakeNumberedName(const FileNameParts& parts, int number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    std::string name;
    if (!parts.folder.empty()) name = parts.folder + "\\";
    return name + parts.baseName + digits + parts.extension;
}

int FirstFreeNumber(const FileNameParts& parts, int from, const NameTaken& taken)
{
    int number = from;
    while (taken(MakeNumberedName(parts, number))) ++number;
    return number;
}

NumberedTarget NextNumberedTarget(const std::string& fullName, const FileNameParts& parts, int count,
                                  bool firstWritten, const NameTaken& taken)
{
    NumberedTarget next;
    next.target = fullName;
    if (count < 1) return next;
    if (count == 1 && firstWritten) {
        next.moveFirst = true;
        next.firstNumber = FirstFreeNumber(parts, 1, taken);
        next.firstNumbered = MakeNumberedName(parts, next.firstNumber);
    }
    // The first file's new name is spoken for before the move has happened.
    const auto takenOrMovedTo = [&](const std::string& name) {
        return taken(name) || (next.moveFirst && name == next.firstNumbered);
    };
    next.number = FirstFreeNumber(parts, count + 1, takenOrMovedTo);
    next.target = MakeNumberedName(parts, next.number);
    return next;
}
