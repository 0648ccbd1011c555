// Reads a compiled extended dialog template (DLGTEMPLATEEX) from a module's resources,
// so tests can compare the bytes that the dialog manager gets with what they expect.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvora_test {

struct TemplateItem {
    DWORD id = 0;
    std::string className;    // predefined classes by name ("Button", "Edit", ...)
    std::string text;         // empty when the text is an ordinal
    std::optional<WORD> textOrdinal;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    bool extended = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    WORD fontPoints = 0;
    std::string fontName;
    std::vector<TemplateItem> items;
};

// Returns nothing when the module has no such dialog or its template is malformed.
std::optional<DialogTemplate> ReadDialogTemplate(HMODULE module, WORD id);

} // namespace kelvora_test
