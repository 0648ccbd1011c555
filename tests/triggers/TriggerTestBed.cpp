/*
 * Backs the trigger tests with real Windows objects: a registry key, a top-level window and the
 * thread's keyboard state. Each helper that reads or writes the store opens the key for itself and
 * closes it on return. The window procedure is a plain function, so the messages it records and
 * the observer it calls are globals, shared by all FakeMainDialog objects; use one at a time. The
 * held-key classes change the key state on construction and clear it on destruction.
 */
#include "tests/triggers/TriggerTestBed.h"

#include <shlwapi.h>

#include "hook/HookMessages.h"

namespace kelvora_test {

const char* const kTestStoreName = "KelvoraTriggersTest";

namespace {

// Its last part must equal kTestStoreName, or the helpers would look at another key than the
// settings under test.
const char* const kTestKeyPath = "Software\\Trevalt\\KelvoraTriggersTest";
const char* const kFakeMainClass = "KelvoraTriggersFakeMain";

// Creates the key when it is missing, so even a reading helper leaves an empty key behind. If
// opening fails the handle stays null, and the reads then find nothing.
class Key {
public:
    Key()
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, kTestKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
    }
    ~Key()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

std::vector<UINT> g_received;
std::function<void(UINT)> g_observer;

LRESULT CALLBACK FakeMainProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CAPTURE_NOW || message == WM_STOP_SESSION) {
        // Recorded before the observer runs, so the observer already finds this message in the
        // list.
        g_received.push_back(message);
        if (g_observer)
            g_observer(message);
        return 0;
    }
    return DefWindowProcA(wnd, message, wParam, lParam);
}

} // namespace

void DeleteTestStore()
{
    SHDeleteKeyA(HKEY_CURRENT_USER, kTestKeyPath);
}

void WriteStoreDword(const char* name, DWORD value)
{
    Key key;
    RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

void WriteStoreString(const char* name, const char* value)
{
    Key key;
    // The size of a REG_SZ value includes the closing null: "F5" is stored as 3 bytes.
    RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>(strlen(value) + 1));
}

std::vector<std::string> StoreValueNames()
{
    Key key;
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
        char name[256];
        // Set anew in each round, because RegEnumValueA replaces it with the length found, without
        // the null: 16 for "lastHowSelection".
        DWORD length = sizeof(name);
        if (RegEnumValueA(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

bool ReadStoreDword(const char* name, DWORD* value)
{
    Key key;
    DWORD type = 0, size = sizeof(*value);
    return RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS
        && type == REG_DWORD;
}

std::string ReadStoreString(const char* name)
{
    Key key;
    char text[512] = {};
    // One byte is held back, so the zeroed buffer stays terminated even when the stored value has
    // no closing null. A value over 511 bytes fails the query and reads as empty.
    DWORD type = 0, size = sizeof(text) - 1;
    if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS
        || type != REG_SZ)
        return std::string();
    return text;
}

FakeMainDialog::FakeMainDialog()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FakeMainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kFakeMainClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&wc); // fails harmlessly when a previous test registered it
    m_wnd = CreateWindowExA(WS_EX_CONTROLPARENT, kFakeMainClass, "Kelvora triggers test",
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 200, 420, 240, nullptr, nullptr,
                            wc.hInstance, nullptr);
    SetForegroundWindow(m_wnd);
    g_received.clear();
}

FakeMainDialog::~FakeMainDialog()
{
    DestroyWindow(m_wnd);
    g_received.clear();
    // An observer may refer to locals of the test that set it, so it must not outlast the window.
    g_observer = nullptr;
}

std::vector<UINT>& FakeMainDialog::Received()
{
    return g_received;
}

void FakeMainDialog::OnMessage(std::function<void(UINT)> observer)
{
    g_observer = std::move(observer);
}

namespace {

// Sets the general and the left-hand code of each modifier, so code asking for either sees it.
// Other keys keep their state; 0x80 is the bit for "down".
void SetModifiers(bool shift, bool ctrl, bool alt)
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = state[VK_LSHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = state[VK_LCONTROL] = ctrl ? 0x80 : 0;
    state[VK_MENU] = state[VK_LMENU] = alt ? 0x80 : 0;
    SetKeyboardState(state);
}

} // namespace

HeldModifiers::HeldModifiers(bool shift, bool ctrl, bool alt)
{
    SetModifiers(shift, ctrl, alt);
}

HeldModifiers::~HeldModifiers()
{
    // Releases all three rather than restoring what was held before, so an inner object would also
    // end an outer one.
    SetModifiers(false, false, false);
}

namespace {

void SetKey(UINT vk, bool down)
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[vk] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

} // namespace

HeldKey::HeldKey(UINT vk) : m_vk(vk)
{
    SetKey(m_vk, true);
}

HeldKey::~HeldKey()
{
    SetKey(m_vk, false);
}

std::string ControlText(HWND dialog, int id)
{
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

} // namespace kelvora_test
