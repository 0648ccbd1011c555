// Texts that reach this ANSI program in Unicode (what an edit control holds, the
// path the system's file dialog gives) are kept in the ANSI code page only when it
// holds every character exactly. The system's "best fit" would put other letters
// in without a word: "Ł" as "L", a full-width letter as the plain one, a
// full-width backslash or quote as a real one.
#pragma once

#include "framework/CString.h"

#include <optional>
#include <string>

// The text in the ANSI code page; none when a character has no exact form there.
std::optional<std::string> ExactAnsi(const std::wstring& text);
// The same for the given code page (CP_ACP, or a code page's number).
std::optional<std::string> ExactInCodePage(const std::wstring& text, UINT codePage);

// An ANSI text in Unicode; every character of the code page has its own.
std::wstring WideFromAnsi(const char* text);
// The same for text of the given code page.
std::wstring WideInCodePage(const char* text, UINT codePage);

// The characters of text that the ANSI code page lacks, each once, in the order
// in which they first appear; a surrogate pair counts as one character.
std::wstring CharactersOutsideAnsi(const std::wstring& text);

// The notice that refuses text, naming those characters as they stand in it.
std::wstring OutsideAnsiNotice(const std::wstring& text);

// Puts text into value when the ANSI code page holds it exactly and returns TRUE;
// otherwise leaves value as it is, shows the notice in a stop box captioned
// "Error" owned by owner's top-level window, and returns FALSE.
BOOL TakeAnsiText(HWND owner, const std::wstring& text, CString& value);
