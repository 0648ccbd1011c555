// The program's resources as compiled into the executable: dialog templates byte
// for byte, the string table, the version block and the manifest. No windows here.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "tests/resources/ExpectedTemplates.h"
#include "tests/resources/TemplateReader.h"

using kelvora_test::ExpectedTemplate;
using kelvora_test::ExpectedTemplates;

namespace {

// Works on its own copy, so the caller's string keeps its case.
std::string Lower(std::string s)
{
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char above 127 can produce.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A string that is absent comes back empty, so it shows up as a mismatch in the calling test. Text
// longer than 511 characters would be cut to fit the buffer.
std::string LoadText(UINT id)
{
    char buffer[512] = {};
    const int n = LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

// Has no state; it only ties the tests to their parameter type.
class TemplateTest : public ::testing::TestWithParam<ExpectedTemplate> {};

} // namespace

// Runs once per expected template: reads the compiled one by id, then compares the frame, the
// control count and each control in turn.
TEST_P(TemplateTest, IsCompiledAsStated)
{
    const ExpectedTemplate& want = GetParam();
    SCOPED_TRACE(want.what);
    const auto dlg = kelvora_test::ReadDialogTemplate(GetModuleHandleA(nullptr), want.id);
    // Has to be an ASSERT, as the lines below dereference dlg.
    ASSERT_TRUE(dlg.has_value()) << "no extended dialog template " << want.id;

    EXPECT_EQ(dlg->style, want.style);
    EXPECT_EQ(dlg->exStyle, want.exStyle);
    EXPECT_EQ(dlg->x, 0);
    EXPECT_EQ(dlg->y, 0);
    EXPECT_EQ(dlg->cx, want.cx);
    EXPECT_EQ(dlg->cy, want.cy);
    EXPECT_EQ(dlg->caption, want.caption);
    EXPECT_EQ(dlg->fontPoints, 8);
    EXPECT_EQ(dlg->fontName, "MS Sans Serif");

    // Also an ASSERT: the loop indexes both lists with the same i, and a shorter compiled list
    // would be read past its end.
    ASSERT_EQ(dlg->items.size(), want.controls.size());
    for (size_t i = 0; i < want.controls.size(); ++i) {
        const auto& c = want.controls[i];
        const auto& got = dlg->items[i];
        SCOPED_TRACE("control #" + std::to_string(i) + " id " + std::to_string(c.id));
        // The cast turns -1 into 0xFFFFFFFF, the 32-bit form of "no id".
        EXPECT_EQ(got.id, static_cast<DWORD>(c.id));
        // Windows ignores case in window class names, so a difference in case alone is no failure.
        EXPECT_EQ(Lower(got.className), Lower(c.className));
        // Text and resource number exclude each other. A null text selects the second branch,
        // which also keeps a null pointer out of the string comparison.
        if (c.text) {
            EXPECT_FALSE(got.textOrdinal.has_value());
            EXPECT_EQ(got.text, c.text);
        } else {
            ASSERT_TRUE(got.textOrdinal.has_value()) << "an icon static names its icon by number";
            EXPECT_EQ(*got.textOrdinal, c.iconId);
        }
        // The message repeats both values in hex, where single style bits can be recognised.
        EXPECT_EQ(got.style, c.style) << std::hex << "got 0x" << got.style << ", want 0x" << c.style;
        EXPECT_EQ(got.exStyle, 0u);
        EXPECT_EQ(got.x, c.x);
        EXPECT_EQ(got.y, c.y);
        EXPECT_EQ(got.cx, c.cx);
        EXPECT_EQ(got.cy, c.cy);
    }
}

// Test names come from the id, for example Template102, because the descriptions contain spaces
// and hyphens, which test names may not have. Ids must be unique, since googletest rejects
// duplicate names.
INSTANTIATE_TEST_SUITE_P(Program, TemplateTest, ::testing::ValuesIn(ExpectedTemplates()),
                         [](const ::testing::TestParamInfo<ExpectedTemplate>& info) {
                             return "Template" + std::to_string(info.param.id);
                         });

namespace {

// Called by EnumResourceNamesA for each dialog resource; param carries the address of the caller's
// set. A numeric id arrives inside the pointer value itself, so name must not be read as a string
// in that case.
BOOL CALLBACK CollectDialogId(HMODULE, LPCSTR, LPSTR name, LONG_PTR param)
{
    auto* ids = reinterpret_cast<std::set<WORD>*>(param);
    if (IS_INTRESOURCE(name))
        ids->insert(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    else
        ids->insert(0); // a named template: the program uses none
    // Returning FALSE would end the enumeration early and leave ids out of the set.
    return TRUE;
}

} // namespace

TEST(Templates, ExactlyTheProgramsTemplatesArePresent)
{
    std::set<WORD> present;
    EnumResourceNamesA(GetModuleHandleA(nullptr), RT_DIALOG, CollectDialogId,
                       reinterpret_cast<LONG_PTR>(&present));
    std::set<WORD> wanted;
    for (const auto& t : ExpectedTemplates())
        wanted.insert(t.id);
    // Comparing whole sets catches a template that is missing as well as one too many.
    EXPECT_EQ(present, wanted);
    // Guards the table itself: a repeated id collapses in the set, so 17 entries with one
    // duplicate would give 16.
    EXPECT_EQ(wanted.size(), 17u);
}

namespace {

struct StringCase {
    UINT id;
    const char* text;
};

// Registry value names: the program stores and finds its settings under these.
const StringCase kValueNames[] = {
    {104, "lastWhatSelection"}, {105, "lastHowSelection"}, {106, "lastToSelection"}, {108, "mouse"},
    {109, "hide"},              {112, "clientCapture"},    {113, "fixedPosition"},   {114, "fixedDimensions"},
    {115, "xPosition"},         {116, "yPosition"},        {117, "width"},           {118, "height"},
    {121, "scanCode"},          {122, "keyCode"},          {123, "ctrl"},            {124, "alt"},
    {125, "shift"},             {127, "fileName"},         {131, "stopKeyRadio"},    {132, "stopScanCode"},
    {133, "stopKeyCode"},       {134, "stopCtrl"},         {135, "stopAlt"},         {136, "stopShift"},
    {143, "delay"},             {147, "scroll"},
};

// The three lists, each in the order in which the main dialog fills it.
const std::vector<std::vector<StringCase>> kLists = {
    {{107, "Capture the whole screen"},
     {110, "Capture the active window"},
     {111, "Capture selected area"},
     {146, "Capture a button or a menu or a window pane or ..."}},
    {{120, "Capture after pressing a key"}, {119, "Capture immediately after clicking on the \"Capture\" button"}},
    {{126, "Save result as bitmap"},
     {128, "Save result to clipboard"},
     {142, "Save result as animated GIF"},
     {141, "Save result as GIF"},
     {144, "Save result as JPEG"},
     {145, "Save result as PNG"}},
};

// The text is the joined path, while the id names only its second part. With "img" in string 137,
// string 138 must be "\STEP1.GIF", including the backslash.
const StringCase kStepPaths[] = {{138, "img\\STEP1.GIF"}, {139, "img\\STEP2.GIF"}, {140, "img\\STEP3.GIF"}};

} // namespace

TEST(StringTable, HoldsEveryRegistryValueName)
{
    for (const auto& s : kValueNames)
        EXPECT_EQ(LoadText(s.id), s.text) << "string " << s.id;
}

TEST(StringTable, HoldsEveryListText)
{
    for (const auto& list : kLists)
        for (const auto& s : list)
            EXPECT_EQ(LoadText(s.id), s.text) << "string " << s.id;
}

TEST(StringTable, StepPicturePathsJoinFolderAndFile)
{
    EXPECT_EQ(LoadText(137), "img");
    for (const auto& s : kStepPaths)
        EXPECT_EQ(LoadText(137) + LoadText(s.id), s.text) << "string " << s.id;
}

// The main dialog restores a saved selection by the list's own prefix search
// (case-insensitive, starting after the first entry and wrapping round), so every
// saved name must find its own entry and not another one that begins with it.
TEST(StringTable, EverySavedNameFindsItsOwnListEntry)
{
    for (const auto& list : kLists) {
        for (size_t own = 0; own < list.size(); ++own) {
            // Takes the name from the string table, as the search below does, so both sides have
            // the same source.
            const std::string saved = Lower(LoadText(list[own].id));
            // An empty prefix would match the first entry tried.
            ASSERT_FALSE(saved.empty());
            // One past the last index stands for "not found" and can never equal own.
            size_t found = list.size();
            // For six entries the order is 1, 2, 3, 4, 5, 0, so the first entry is tried last.
            for (size_t step = 1; step <= list.size(); ++step) {
                const size_t i = step % list.size();
                // Compares only the first saved.size() characters. A shorter candidate does not
                // match.
                if (Lower(LoadText(list[i].id)).compare(0, saved.size(), saved) == 0) {
                    found = i;
                    break;
                }
            }
            // If entry 0 were just "Save result as", the search would stop at entry 2, the
            // animated GIF, and found would be 2 instead of 0.
            EXPECT_EQ(found, own) << "\"" << list[own].text << "\" would select another entry";
        }
    }
}

namespace {

// Reads the version resource of the running executable once, on construction. Any failure leaves
// the data empty, which present() reports.
class VersionBlock {
public:
    VersionBlock()
    {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeA(path, &handle);
        if (size == 0)
            return;
        m_data.resize(size);
        // Drops the zero-filled buffer after a failed read, so that present() does not return true
        // for it.
        if (!GetFileVersionInfoA(path, 0, size, m_data.data()))
            m_data.clear();
    }

    bool present() const { return !m_data.empty(); }

    // The result points into m_data, so it must not be used after the block is gone. The length
    // counts characters for string values, but bytes for the fixed part and the translation table.
    const void* query(const char* key, UINT* length) const
    {
        void* value = nullptr;
        *length = 0;
        if (!VerQueryValueA(const_cast<BYTE*>(m_data.data()), key, &value, length))
            return nullptr;
        return value;
    }

    // Returns a copy. The key for "ProductName" is "\StringFileInfo\040904B0\ProductName", where
    // the middle part joins language 0409 and code page 04B0. The placeholder makes an absent
    // value readable in the failure message.
    std::string text(const char* name) const
    {
        UINT length = 0;
        const std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
        const char* value = static_cast<const char*>(query(key.c_str(), &length));
        return value ? std::string(value) : std::string("<missing>");
    }

private:
    std::vector<BYTE> m_data;
};

} // namespace

TEST(VersionBlock, StringsForUsEnglishUnicode)
{
    const VersionBlock block;
    ASSERT_TRUE(block.present());
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        // The main dialog's title is made from this: "Kelvora 1.4".
        {"ProductVersion", "1, 4"},
        {"ProductName", "Kelvora"},
        {"CompanyName", "Trevalt"},
        {"OriginalFilename", "kvor.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(block.text(c.name), c.text) << c.name;
}

TEST(VersionBlock, FixedPartAndTranslation)
{
    const VersionBlock block;
    ASSERT_TRUE(block.present());
    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(block.query("\\", &length));
    ASSERT_NE(fixed, nullptr);
    // Checked before any field is read, so that the structure lies wholly within the data.
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The high word is the major and the low word the minor number: 0x00010004 is 1.4, in step
    // with the "1, 4" string.
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010004u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010004u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    const auto* translation = static_cast<const WORD*>(block.query("\\VarFileInfo\\Translation", &length));
    ASSERT_NE(translation, nullptr);
    // One translation entry is two WORDs, four bytes; only the first entry is examined.
    ASSERT_GE(length, 4u);
    // This pair must agree with the "040904B0" that text() builds into its keys.
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04B0);
}

TEST(Manifest, AsksForCommonControlsSixAndRunsAsInvoker)
{
    HMODULE self = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceA(self, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)); // RT_MANIFEST
    ASSERT_NE(info, nullptr);
    const char* data = static_cast<const char*>(LockResource(LoadResource(self, info)));
    ASSERT_NE(data, nullptr);
    // The size is passed explicitly because resource data need not end with a null character.
    const std::string manifest(data, SizeofResource(self, info));
    // A plain substring search, so attribute order, spacing and quotes must match as well as the
    // values.
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
}
