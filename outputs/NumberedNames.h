#pragma once
// The file names of a capture session that writes several images: the first image
// goes to the name as entered; from the second image on, images are numbered
// base0001.ext, base0002.ext, ... and the first file is moved to number 0001.
#include <string>

struct FileNameParts {
    std::string folder;    // before the last backslash, without it; empty without one
    std::string baseName;  // the file part without its extension
    std::string extension; // the file part's last dot and what follows; may be empty
};

// Splits a name at its last backslash and at the last dot of its file part, reading
// the name as text of the ANSI code page (a trail byte never counts as a separator).
// Only the backslash separates folders.
FileNameParts SplitFileName(const std::string& name);
// The same for text of the given code page.
FileNameParts SplitFileNameInCodePage(const std::string& name, unsigned codePage);

// "folder\base0007.ext", "base0007.ext", ... for a counter of 1 or more: at least
// four digits, more from 10000 on.
std::string MakeNumberedName(const FileNameParts& parts, int number);

// What the numbering step does for an image when `taken` images of the session
// were taken before it.
struct NumberedTarget {
    std::string target;      // the name to write this image to
    bool moveFirst = false;  // the first file must first be moved to firstNumbered
    std::string firstNumbered;
};
NumberedTarget NextNumberedTarget(const std::string& fullName, const FileNameParts& parts, int taken);
