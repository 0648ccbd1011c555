/*
 * Finds a dialog resource in a module and decodes its extended template into a DialogTemplate,
 * reading the fields in the order in which they are stored. A Cursor keeps the position and a
 * failure flag that stays set: after a read that would pass the end, later reads return zeros. The
 * parser can therefore read without checks and ask ok() only before each item and at the end. A
 * resource that is absent, not extended or cut short gives nothing instead of a partly filled
 * result.
 */
#include "tests/resources/TemplateReader.h"

#include <cstring>

namespace kelvora_test {

namespace {

// Walks the template bytes; every read is bounds-checked so a malformed template
// ends the parse instead of reading past the resource.
class Cursor {
public:
    Cursor(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }

    template <typename T> T read()
    {
        T value{};
        if (!need(sizeof(T)))
            return value;
        // Copied bytewise because fields behind a string or a single byte need not be aligned for
        // their type.
        std::memcpy(&value, m_data + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }

    std::string readString()
    {
        std::wstring wide;
        for (;;) {
            const WCHAR c = read<WCHAR>();
            // A failed read also returns 0, so text without its terminator ends here too.
            if (!m_ok || c == 0)
                break;
            wide.push_back(c);
        }
        return narrow(wide);
    }

    // A name that is either empty, an ordinal (0xFFFF then the number) or a string.
    void readNameOrOrdinal(std::string& text, std::optional<WORD>& ordinal)
    {
        if (!need(sizeof(WORD)))
            return;
        WORD first;
        // Only looks at the word without moving on, because for a string it is already the first
        // character.
        std::memcpy(&first, m_data + m_pos, sizeof(first));
        if (first == 0x0000) {
            m_pos += sizeof(WORD);
        } else if (first == 0xFFFF) {
            m_pos += sizeof(WORD);
            ordinal = read<WORD>();
        } else {
            text = readString();
        }
    }

    // Rounds up to a multiple of four, counted from the start of the template: 41 to 44 all give
    // 44. The position may pass the end here; the next need() notices it.
    void alignToDword() { m_pos = (m_pos + 3) & ~size_t(3); }
    void skip(size_t n)
    {
        if (need(n))
            m_pos += n;
    }

private:
    // Never sets the flag back, so one failure makes all later reads fail, even small ones that
    // would fit.
    bool need(size_t n)
    {
        if (m_pos + n > m_size)
            m_ok = false;
        return m_ok;
    }

    static std::string narrow(const std::wstring& wide)
    {
        // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
        if (wide.empty())
            return std::string();
        // The first call only measures. With the length given, no terminator is counted or
        // written.
        const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                          nullptr, nullptr);
        std::string out(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr, nullptr);
        return out;
    }

    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

// An ordinal outside the six known ones becomes its decimal number, so 0x86 gives "#134" and a
// comparison shows it.
std::string PredefinedClassName(WORD ordinal)
{
    switch (ordinal) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    default: return "#" + std::to_string(ordinal);
    }
}

} // namespace

std::optional<DialogTemplate> ReadDialogTemplate(HMODULE module, WORD id)
{
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), RT_DIALOG);
    if (!info)
        return std::nullopt;
    HGLOBAL loaded = LoadResource(module, info);
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!data)
        return std::nullopt;

    Cursor in(data, SizeofResource(module, info));
    DialogTemplate dlg;
    const WORD version = in.read<WORD>();
    const WORD signature = in.read<WORD>();
    dlg.extended = version == 1 && signature == 0xFFFF;
    if (!dlg.extended)
        return std::nullopt; // every template of the program is an extended one
    in.read<DWORD>(); // help id
    dlg.exStyle = in.read<DWORD>();
    dlg.style = in.read<DWORD>();
    const WORD count = in.read<WORD>();
    dlg.x = in.read<short>();
    dlg.y = in.read<short>();
    dlg.cx = in.read<short>();
    dlg.cy = in.read<short>();
    std::string unused;
    std::optional<WORD> unusedOrdinal;
    in.readNameOrOrdinal(unused, unusedOrdinal); // menu
    in.readNameOrOrdinal(unused, unusedOrdinal); // window class
    dlg.caption = in.readString();
    // The font fields exist only when the style asks for them; reading them regardless would shift
    // everything after them.
    if (dlg.style & (DS_SETFONT | DS_SHELLFONT)) {
        dlg.fontPoints = in.read<WORD>();
        in.read<WORD>(); // weight
        in.read<BYTE>(); // italic
        in.read<BYTE>(); // charset
        dlg.fontName = in.readString();
    }

    for (WORD i = 0; i < count && in.ok(); ++i) {
        // Each item starts on a four-byte boundary, while the strings and the extra data before it
        // may end anywhere.
        in.alignToDword();
        TemplateItem item;
        in.read<DWORD>(); // help id
        item.exStyle = in.read<DWORD>();
        item.style = in.read<DWORD>();
        item.x = in.read<short>();
        item.y = in.read<short>();
        item.cx = in.read<short>();
        item.cy = in.read<short>();
        item.id = in.read<DWORD>();
        std::optional<WORD> classOrdinal;
        in.readNameOrOrdinal(item.className, classOrdinal);
        if (classOrdinal)
            item.className = PredefinedClassName(*classOrdinal);
        in.readNameOrOrdinal(item.text, item.textOrdinal);
        in.skip(in.read<WORD>()); // creation data
        dlg.items.push_back(item);
    }
    // Also drops an item that was added after its own read had failed.
    if (!in.ok())
        return std::nullopt;
    return dlg;
}

} // namespace kelvora_test
