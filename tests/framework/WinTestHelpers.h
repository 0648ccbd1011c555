// Helpers for tests that drive real windows under Wine: bounded message
// pumping and a watcher that records and closes message boxes.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

#include "tests/tools/Pump.h"

using kelvora_test::PumpFor;

struct SeenBox
{
    std::string caption;
    std::string text;
    std::wstring wideText;   // the same in Unicode: letters outside the code page as shown
    bool hasIcon = false;
    HWND owner = nullptr;
};

// While it lives, every message box that this thread shows is recorded and
// closed with its first button (a thread timer runs inside the box's loop).
class MessageBoxWatcher
{
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    const std::vector<SeenBox>& Boxes() const;
};
