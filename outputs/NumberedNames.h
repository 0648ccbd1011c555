#pragma once
// The file names of a capture session that writes several images: the first image
// goes to the name as entered; from the second image on, images are numbered
// base0001.ext, base0002.ext, ... and the first file, when the session wrote it, is
// moved to a number too. Numbered names that exist already (an earlier session's,
// another program's) are skipped, never replaced.
#include <functional>
#include <string>

struct FileNameParts {
    std::string folder;    // before the last backslash or slash, without it unless it is a
                           // root ("\", "C:\"); a drive alone ("C:") stands for drive C's
                           // current folder; empty without either
    std::string baseName;  // the file part without its extension
    std::string extension; // the file part's last dot and what follows; may be empty
};

// The name as the system takes it: trailing dots and spaces dropped ("shot.bmp." is
// the file shot.bmp).
std::string WithoutTrailingDotsAndSpaces(const std::string& name);

// Splits a name, taken as the system takes it, at its last backslash or forward
// slash (after its drive when it has none) and at the last dot of its file part,
// reading the name as text of the ANSI code page (a trail byte never counts as a
// separator).
FileNameParts SplitFileName(const std::string& name);
// The same for text of the given code page.
FileNameParts SplitFileNameInCodePage(const std::string& name, unsigned codePage);

// leaf in a folder as SplitFileName gives it: "folder\leaf", "C:\leaf", "C:leaf", "leaf".
std::string PathInFolder(const std::string& folder, const std::string& leaf);

// "folder\base0007.ext", "base0007.ext", ... for a counter of 1 or more: at least
// four digits, more from 10000 on.
std::string MakeNumberedName(const FileNameParts& parts, int number);

// Whether something of that name exists already.
using NameTaken = std::function<bool(const std::string& name)>;

// The first number from `from` on whose numbered name is not taken.
int FirstFreeNumber(const FileNameParts& parts, int from, const NameTaken& taken);

// What the numbering step does for the session's next image.
struct NumberedTarget {
    std::string target;      // the name to write this image to
    int number = 0;          // target's number; 0 for the plain name
    bool moveFirst = false;  // the first file must first be moved to firstNumbered
    std::string firstNumbered;
    int firstNumber = 0;
};
// `count` images of the session came before this one, written or not; firstWaiting
// tells whether the first of them was written under the plain name and still waits
// there for its number. The nth image takes number n, or the first free number after
// it; from the second image on, a waiting first file moves to the first free number
// from 1 on.
NumberedTarget NextNumberedTarget(const std::string& fullName, const FileNameParts& parts, int count,
                                  bool firstWaiting, const NameTaken& taken);
