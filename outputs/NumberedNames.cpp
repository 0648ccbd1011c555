#include "outputs/NumberedNames.h"

#include <windows.h>

#include <cctype>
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

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// How much of name is a root or a drive, which a folder keeps whole: "\" or "/" (the
// current drive's root), "C:" (drive C's current folder) or "C:\" (its root); 0 for none.
size_t RootLength(const std::string& name)
{
    const bool drive = name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
    const size_t length = drive ? 2 : 0;
    return name.size() > length && IsSeparator(name[length]) ? length + 1 : length;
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
    const size_t root = RootLength(taken);
    const size_t slash = FindLastCharacter(taken, "\\/", codePage);
    const bool inFolder = slash != std::string::npos && slash >= root;
    FileNameParts parts;
    parts.folder = taken.substr(0, inFolder ? slash : root);
    parts.baseName = taken.substr(inFolder ? slash + 1 : root);
    const size_t dot = FindLastCharacter(parts.baseName, ".", codePage);
    if (dot != std::string::npos) {
        parts.extension = parts.baseName.substr(dot);
        parts.baseName.resize(dot);
    }
    return parts;
}

std::string PathInFolder(const std::string& folder, const std::string& leaf)
{
    // A root or a drive ends where its files begin; another folder needs a separator.
    return RootLength(folder) == folder.size() ? folder + leaf : folder + "\\" + leaf;
}

std::string MakeNumberedName(const FileNameParts& parts, int number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return PathInFolder(parts.folder, parts.baseName + digits + parts.extension);
}

int FirstFreeNumber(const FileNameParts& parts, int from, const NameTaken& taken)
{
    int number = from;
    while (taken(MakeNumberedName(parts, number))) ++number;
    return number;
}

NumberedTarget NextNumberedTarget(const std::string& fullName, const FileNameParts& parts, int count,
                                  bool firstWaiting, const NameTaken& taken)
{
    NumberedTarget next;
    next.target = fullName;
    if (count < 1) return next;
    if (firstWaiting) {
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
