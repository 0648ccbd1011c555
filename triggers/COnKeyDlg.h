// Trigger page "Capture after pressing a key": the start combination, and whether
// a session stops after its first capture or on a stop combination. Combinations
// are entered by pressing them while a key box has the focus: the hook then
// swallows every keystroke and reports each key release as WM_HOOK_KEY.
#pragma once

#include "app/CHowSelectDlg.h"
#include "framework/Framework.h"

class COnKeyDlg : public CDialog, public CHowSelectDlg
{
public:
    COnKeyDlg(CWnd* parent, CRegSettings* settings);

    // Refuses (returns none, writes nothing) without a start combination, with no
    // stop choice checked, or, when it must stop by key, without a stop combination
    // or with the start combination as the stop one. A refusal says in a box what
    // to enter: the main dialog says nothing when a trigger is missing.
    CHowExecute* CreateExecute() override;
    // All but "Stop after first capture".
    BOOL TakesSeveralImages() const override;
    void OnSelected() override;

    // Names the released key into the combination being edited (none: nothing
    // happens). readModifiers takes Shift, Alt and Ctrl as they are now, and
    // refuses a key released while another key is held; otherwise the stored
    // states give the prefixes. Returns 0.
    LRESULT NameKey(UINT vk, DWORD keyFlags, BOOL readModifiers);

    // Dialog data: the two combinations as shown and as the hook compares them.
    CEdit m_stopEdit;
    CString m_stopText;
    CString m_startText;
    CString* m_editing = nullptr;   // &m_startText, &m_stopText or none
    UINT m_keyCode;
    DWORD m_scanCode;               // the whole keystroke-flags word of the naming release
    DWORD m_alt;
    DWORD m_shift;
    DWORD m_ctrl;
    UINT m_stopKeyCode;
    DWORD m_stopScanCode;
    DWORD m_stopAlt;
    DWORD m_stopShift;
    DWORD m_stopCtrl;
    int m_stopKeyRadio;             // applied when the page opens only
    bool m_chordRefused = false;    // a key was refused under a held key whose release is to come

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    LRESULT OnHookKey(WPARAM wParam, LPARAM lParam);
    void OnStartKeySetFocus();
    void OnStopKeySetFocus();
    void OnKeyKillFocus();
    void OnStopRadioClicked();

    DECLARE_MESSAGE_MAP()

private:
    // What the user has to enter before a session can run; none when nothing is missing.
    const char* MissingEntry(int stopRadio) const;
};
