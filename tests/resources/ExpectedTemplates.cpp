/*
 * Holds the expected side of a comparison as plain data: an entry per dialog template with its
 * styles, size, caption and controls. The constants at the top combine style bits that recur,
 * FilePage builds the control list shared by four save pages, and Build puts everything into one
 * vector. ExpectedTemplates creates that vector on its first call and returns the same one
 * afterwards. Controls stand in the order in which the template stores them, because the test
 * pairs the two sides by index and compares the styles as whole numbers.
 */
#include "tests/resources/ExpectedTemplates.h"

namespace kelvora_test {

namespace {

// Fifteen entries share this value; the main dialog and the wizard container write out their own.
// Adding WS_VISIBLE would give 0x50000040, which is a mismatch, since the test compares all bits.
const DWORD kChildPage = 0x40000040;   // WS_CHILD | DS_SETFONT, created hidden
// Lets the Tab key reach the controls inside a page when the page is itself a child of another
// window.
const DWORD kControlParent = 0x10000;  // WS_EX_CONTROLPARENT
// Comes to 0x50000000. It cannot serve a control that starts hidden, which is why checkbox 1032 on
// the control page lists WS_CHILD on its own.
const DWORD kShown = WS_CHILD | WS_VISIBLE;

const DWORD kGroupBox = kShown | BS_GROUPBOX;
const DWORD kCheckBox = kShown | BS_AUTOCHECKBOX | WS_TABSTOP;
// SS_LEFT is 0, so this has the same value as kShown.
const DWORD kLabel = kShown | SS_LEFT;
// Differs from kLabel only by WS_GROUP (0x20000), which starts a new group for arrow-key movement.
// The two are not interchangeable here: using one for the other fails the style comparison.
const DWORD kGroupLabel = kShown | SS_LEFT | WS_GROUP;
const DWORD kButton = kShown | BS_PUSHBUTTON | WS_TABSTOP;
// ES_NUMBER limits typing to digits. The whole value is 0x50812082.
const DWORD kNumberEdit = kShown | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL;
// Read-only but still a tab stop, so the field can take the focus while typed text does not change
// it.
const DWORD kKeyEdit = kShown | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL;
const DWORD kFileEdit = kShown | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// The height of 320 given with this style covers the opened list too, not just the closed field.
const DWORD kList = kShown | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The entries that use this have an empty text, so the template itself names no picture for them.
const DWORD kStepPlaceholder = kShown | SS_BITMAP;
// Such a static carries a resource number where others carry text, so its entry needs a null text
// and a non-zero iconId.
const DWORD kIcon = kShown | SS_ICON;

// Makes the controls of the bitmap, GIF, JPEG and PNG pages, which differ only in the note. The
// pointer is stored as it is, so the argument must outlive the table; string literals do. The
// animated-GIF page cannot use this, because its file name label is a kLabel and it has delay
// controls in place of the note.
std::vector<ExpectedControl> FilePage(const char* note)
{
    return {
        {-1, "Button", "Parameters", 0, kGroupBox, 0, 0, 230, 65},
        {-1, "Static", "File name:", 0, kGroupLabel, 12, 13, 33, 8},
        {1018, "Edit", "", 0, kFileEdit, 12, 25, 153, 14},
        {1022, "Button", "Browse", 0, kButton, 170, 25, 50, 14},
        {-1, "Static", note, 0, kGroupLabel, 12, 43, 208, 17},
    };
}

// Template ids and control ids are separate number ranges, so 1011 is both the active-window page
// and an edit field on the area page. Within a template, -1 may repeat, as such controls are told
// apart by position alone.
std::vector<ExpectedTemplate> Build()
{
    // Order inside each control list matters, even where it looks arbitrary: the main dialog has
    // 1023, 1025, 1024. Order among the templates does not, since each is looked up by id. An
    // empty list, as for the wizard container, means that the template must hold no controls.
    // Texts have to match character for character, including line breaks.
    return {
        {102, "main dialog", 0x90C800C0, 0x40000, 341, 314, "Kelvora",
         {
             {IDOK, "Button", "Capture", 0, kShown | BS_DEFPUSHBUTTON | WS_TABSTOP, 270, 7, 64, 14},
             {IDCANCEL, "Button", "Cancel", 0, kButton, 270, 26, 64, 14},
             {1001, "ComboBox", "", 0, kList, 30, 7, 230, 320},
             {-1, "Button", "Processing", 0, kGroupBox, 30, 22, 230, 26},
             {1002, "Button", "hide this window on capture", 0, kCheckBox, 35, 32, 104, 10},
             {1003, "Button", "capture mouse", 0, kCheckBox, 192, 32, 63, 10},
             {1004, "ComboBox", "", 0, kList, 30, 138, 230, 320},
             {1005, "ComboBox", "", 0, kList, 30, 225, 230, 320},
             {1023, "Static", "", 0, kStepPlaceholder, 7, 7, 15, 13},
             {1025, "Static", "", 0, kStepPlaceholder, 7, 225, 15, 13},
             {1024, "Static", "", 0, kStepPlaceholder, 7, 138, 15, 13},
         }},
        {131, "wizard container", 0x80C00040, 0x00020080, 241, 90, "Kelvora Wizard", {}},
        {1000, "whole-screen page", kChildPage, kControlParent, 230, 82, "",
         {
             {-1, "Button", "Parameters", 0, kGroupBox, 0, 0, 230, 82},
         }},
        {1011, "active-window page", kChildPage, kControlParent, 230, 82, "",
         {
             {-1, "Button", "Parameters", 0, kGroupBox, 0, 0, 230, 82},
             {1006, "Button", "capture only the client area of the selected window", 0, kCheckBox, 12, 13, 176, 10},
             {-1, "Static", "The client area of a window exclude the title bar and the window border.", 0, kLabel,
              23, 24, 187, 17},
         }},
        {1012, "area page", kChildPage, kControlParent, 230, 82, "",
         {
             {-1, "Button", "Parameters", 0, kGroupBox, 0, 0, 230, 82},
             {1007, "Button", "fixed starting position of the area", 0, kCheckBox, 12, 13, 117, 10},
             {1008, "Button", "fixed dimensions of the area", 0, kCheckBox, 12, 45, 103, 10},
             {1009, "Edit", "", 0, kNumberEdit, 63, 25, 40, 14},
             {1010, "Edit", "", 0, kNumberEdit, 164, 25, 40, 14},
             {-1, "Static", "X position:", 0, kLabel, 23, 28, 34, 8},
             {-1, "Static", "Y position:", 0, kLabel, 124, 28, 34, 8},
             {1011, "Edit", "", 0, kNumberEdit, 164, 57, 40, 14},
             {1012, "Edit", "", 0, kNumberEdit, 63, 57, 40, 14},
             {-1, "Static", "Height:", 0, kLabel, 124, 60, 24, 8},
             {-1, "Static", "Width:", 0, kLabel, 23, 60, 22, 8},
         }},
        {1019, "area wizard page", kChildPage, kControlParent, 230, 80, "",
         {
             {-1, "Static", "Please select the area you want to capture with the mouse.", 0, kLabel, 40, 7, 186, 11},
             {-1, "Static",
              "Press the left mouse button to select the starting point. Keep the left mouse button pressed and "
              "drag the mouse to select the area. Once the selected area is correct release the button and the "
              "capturing is done.",
              0, kLabel, 40, 20, 181, 34},
             {-1, "Static", nullptr, 130, kIcon, 7, 7, 21, 20},
             {-1, "Button", "", 0, kGroupBox, 33, 0, 196, 59},
         }},
        {1024, "control page", kChildPage, kControlParent, 230, 82, "",
         {
             {-1, "Button", "Parameters", 0, kGroupBox, 0, 0, 230, 82},
             {1032, "Button", "capture all contained data even non visible (auto-scrolling)", 0,
              WS_CHILD | BS_AUTOCHECKBOX | WS_TABSTOP, 12, 16, 199, 10},
         }},
        {1025, "control wizard page", kChildPage, kControlParent, 230, 80, "",
         {
             {-1, "Static", "Please select the control you want to capture with\nthe mouse.", 0, kLabel, 40, 7, 186,
              19},
             {-1, "Static", "Press the left mouse button to capture.", 0, kLabel, 40, 26, 181, 10},
             {-1, "Static", nullptr, 133, kIcon, 7, 7, 20, 20},
             {-1, "Button", "", 0, kGroupBox, 33, 0, 196, 39},
         }},
        {1013, "immediate page", kChildPage, kControlParent, 230, 66, "",
         {
             {-1, "Button", "Parameters", 0, kGroupBox, 0, 0, 230, 66},
         }},
        {1014, "key-combination page", kChildPage, kControlParent, 230, 66, "",
         {
             {-1, "Button", "Parameters", 0, kGroupBox, 0, 0, 230, 66},
             {1017, "Edit", "", 0, kKeyEdit, 131, 11, 89, 14},
             {-1, "Static", "Key combination to start the capture:", 0, kGroupLabel, 12, 13, 116, 8},
             {1020, "Button", "Stop after first capture", 0, kShown | BS_AUTORADIOBUTTON, 12, 29, 85, 10},
             {1021, "Button", "Stop after key combination:", 0, kShown | BS_AUTORADIOBUTTON, 12, 44, 102, 10},
             {1018, "Edit", "", 0, kKeyEdit, 131, 41, 89, 14},
         }},
        {1020, "key wizard page", kChildPage, kControlParent, 230, 80, "",
         {
             {1017, "Static", " will enter the caption mode.", 0, kGroupLabel, 40, 7, 178, 11},
             {-1, "Static", nullptr, 132, kIcon, 6, 0, 20, 20},
             {-1, "Static", "You may also push the 'Capture' button below.\n\nTo return to the main screen click 'Cancel'",
              0, kGroupLabel, 40, 20, 170, 25},
             {1030, "Button", "Capture", 0, kButton, 33, 63, 50, 14},
             {1031, "Button", "Cancel", 0, kButton, 179, 63, 50, 14},
             {-1, "Button", "", 0, kGroupBox, 33, 0, 196, 59},
             {1032, "Button", "Hide", 0, kButton, 105, 63, 50, 14},
         }},
        {1015, "bitmap page", kChildPage, kControlParent, 230, 65, "",
         FilePage("If more than one image is captured in one session the file name is extented with a counter "
                  "(ex: test0001.bmp; test0002.bmp; ....)")},
        {1017, "GIF page", kChildPage, kControlParent, 230, 65, "",
         FilePage("If more than one image is captured in one session the file name is extented with a counter "
                  "(ex: test0001.gif; test0002.gif; ....)")},
        {1022, "JPEG page", kChildPage, kControlParent, 230, 65, "",
         FilePage("If more than one image is captured in one session the file name is extented with a counter "
                  "(ex: test0001.jpg; test0002.jpg; ....)")},
        {1023, "PNG page", kChildPage, kControlParent, 230, 65, "",
         FilePage("If more than one image is captured in one session the file name is extented with a counter "
                  "(ex: test0001.png; test0002.png; ....)")},
        {1016, "clipboard page", kChildPage, kControlParent, 230, 65, "",
         {
             {-1, "Button", "Parameters", 0, kGroupBox, 0, 0, 230, 65},
         }},
        {1018, "animated-GIF page", kChildPage, kControlParent, 230, 65, "",
         {
             {-1, "Button", "Parameters", 0, kGroupBox, 0, 0, 230, 65},
             {-1, "Static", "File name:", 0, kLabel, 12, 13, 33, 8},
             {1018, "Edit", "", 0, kFileEdit, 12, 25, 153, 14},
             {1022, "Button", "Browse", 0, kButton, 170, 25, 50, 14},
             {1028, "Static", "Delay between frames:", 0, kLabel, 12, 46, 73, 8},
             {1027, "Edit", "", 0, kNumberEdit, 90, 43, 58, 14},
             {-1, "Static", "1/100th of a second", 0, kLabel, 154, 46, 66, 8},
         }},
    };
}

} // namespace

// The reference stays valid until the program ends, and the vector is const, so callers can share
// it.
const std::vector<ExpectedTemplate>& ExpectedTemplates()
{
    // A local static is filled when first needed, so callers do not depend on the order in which
    // globals of different source files are initialised.
    static const std::vector<ExpectedTemplate> templates = Build();
    return templates;
}

} // namespace kelvora_test
