#pragma once
// Where the outputs write their files, so that no file the user had is lost: a file is
// written under a temporary name in its target's folder and put in place only once it is
// complete. A plain name is replaced then; a numbered name is taken only while it is
// free, never replaced. On any failure only the temporary file is removed, and the
// system's reason stays in GetLastError. Other programs (virus scanners, sync clients)
// open each new file for a moment: the temporary file is open to none of them until it
// has its name, and an old file at the name that one holds is tried again for about a
// second. No file is given a name longer than the system's ANSI calls take.
#include <windows.h>

#include <functional>
#include <string>

// Writes the whole file through the handle it is given: the new, empty temporary file,
// open for writing and shared with nobody until it is complete, so that no other program
// opens it half-written. The handle stays open (it is closed by the file writer); false
// when it could not write, with the reason in GetLastError.
using FileContentWriter = std::function<bool(HANDLE file)>;

// The numbered name of a number (see NumberedNames.h).
using NumberedName = std::function<std::string(int number)>;

// Whether name, made whole as the system makes it (a relative name in its current folder),
// has at most MAX_PATH - 1 characters: the longest name that the system's ANSI calls,
// Explorer and most programs open.
bool FitsTheSystemsNames(const std::string& name);

// Which file a name leads to, as the system knows it (its volume and file ID): the same
// file whatever another program did to its times or content, another file put at the
// name told apart from it.
struct FileIdentity {
    bool known = false;
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};
bool operator==(const FileIdentity& a, const FileIdentity& b);

// The identity of the file at name; not known (GetLastError telling why) when there is
// none or it cannot be looked at.
FileIdentity IdentifyFile(const std::string& name);

// Writes target through write, replacing a file of that name once the new one is
// complete. identity, when given, receives the identity of the file written.
bool WriteReplacing(const std::string& target, const FileContentWriter& write, FileIdentity* identity = nullptr);

// Writes a file through write and gives it the first numbered name from `from` on
// that is free when the file is complete; taken receives that name.
bool WriteNumbered(const NumberedName& nameOf, int from, const FileContentWriter& write, std::string& taken);

enum class MoveOutcome {
    Moved,
    NotTheSameFile, // name holds another file: it is left as it is
    Gone,           // name holds no file
    Failed,         // the reason in GetLastError
};
// What a move does when another program holds the file.
enum class IfHeld {
    TryOnce,     // fails at once
    WaitAMoment, // tries again for about a second
};
// Moves the file at name, if it still is the file `identity`, to the first numbered
// name from `from` on that is free; movedTo receives that name.
MoveOutcome MoveToNumberIfSameFile(const std::string& name, const FileIdentity& identity,
                                   const NumberedName& nameOf, int from, std::string& movedTo, IfHeld ifHeld);
