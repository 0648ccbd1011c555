// An edit control.
#pragma once

#include "framework/CWnd.h"

// Sends the standard edit-control messages to the control's window, so the window must exist
// before a method is called. The text and the selection stay in the control; nothing is cached
// here.
class CEdit : public CWnd
{
public:
    void SetSel(int start, int end, BOOL noScroll = FALSE)
    {
        // A start of 0 with an end of -1 selects the whole text.
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
        if (!noScroll)
            SendMessage(EM_SCROLLCARET);
    }
    void GetSel(int& start, int& end) const
    {
        DWORD s = 0, e = 0;
        // The positions come back through pointers because the message's return value packs them
        // into 16 bits each.
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        start = static_cast<int>(s);
        end = static_cast<int>(e);
    }
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }
    void SetLimitText(UINT maxCount) { SendMessage(EM_LIMITTEXT, maxCount); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
};
