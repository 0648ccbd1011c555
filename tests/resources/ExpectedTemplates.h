// What each of the program's dialog templates must hold: the fixed numbers, texts,
// styles and dialog-unit positions that the program's code and saved settings rely on.
#pragma once
#include <windows.h>

#include <vector>

namespace kelvora_test {

struct ExpectedControl {
    int id;                 // -1 for controls without an id
    const char* className;  // "Button", "Edit", "Static", "ComboBox"
    const char* text;       // nullptr for an icon static, whose text is the icon id
    WORD iconId;            // icon resource of an SS_ICON static, else 0
    DWORD style;
    short x, y, cx, cy;
};

struct ExpectedTemplate {
    WORD id;
    const char* what;       // for failure messages
    DWORD style;
    DWORD exStyle;
    short cx, cy;
    const char* caption;
    std::vector<ExpectedControl> controls;
};

const std::vector<ExpectedTemplate>& ExpectedTemplates();

} // namespace kelvora_test
