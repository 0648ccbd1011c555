// What the trigger tests share: a private registry key for the settings store,
// a top-level window standing in for the main dialog that records the session
// messages posted to it, and the thread's key state.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Framework.h"
#include "support/CRegSettings.h"

namespace kelvora_test {

// Store name of the tests: HKCU\Software\Trevalt\KelvoraTriggersTest, never the program's key.
extern const char* const kTestStoreName;

void DeleteTestStore();
void WriteStoreDword(const char* name, DWORD value);
void WriteStoreString(const char* name, const char* value);
std::vector<std::string> StoreValueNames();
// False when the value is missing or not a REG_DWORD.
bool ReadStoreDword(const char* name, DWORD* value);
// Empty when the value is missing or not a REG_SZ.
std::string ReadStoreString(const char* name);

// A visible top-level window that keeps every WM_CAPTURE_NOW and WM_STOP_SESSION
// posted to it.
class FakeMainDialog {
public:
    FakeMainDialog();
    ~FakeMainDialog();
    FakeMainDialog(const FakeMainDialog&) = delete;
    FakeMainDialog& operator=(const FakeMainDialog&) = delete;

    HWND Handle() const { return m_wnd; }
    CWnd* Wnd() const { return CWnd::FromHandle(m_wnd); }
    // Messages received so far, by number.
    std::vector<UINT>& Received();
    // Runs when one of the two messages is handled, to see the state at that moment.
    void OnMessage(std::function<void(UINT)> observer);

private:
    HWND m_wnd = nullptr;
};

// Sets Shift, Ctrl and Alt in the thread's key state (GetKeyState and
// GetKeyboardState read it); the destructor releases them again.
class HeldModifiers {
public:
    HeldModifiers(bool shift, bool ctrl, bool alt);
    ~HeldModifiers();
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;
};

// Sets one key down in the thread's key state (a Windows key, say); the destructor
// releases it again.
class HeldKey {
public:
    explicit HeldKey(UINT vk);
    ~HeldKey();
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    UINT m_vk;
};

std::string ControlText(HWND dialog, int id);

} // namespace kelvora_test
