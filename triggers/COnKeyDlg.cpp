/*
 * Turns key releases into a start and a stop combination, and these into stored settings and an
 * executor. Focus on a key box points m_editing at its text and attaches the hook; each release
 * then arrives as WM_HOOK_KEY and passes through NameKey into that combination, until losing the
 * focus undoes both. The texts travel between members and controls by UpdateData, while codes and
 * modifier states live in members only. CreateExecute has MissingEntry check the entries before it
 * stores anything.
 */
#include "triggers/COnKeyDlg.h"

#include "hook/HookMessages.h"
#include "resources/resource.h"
#include "support/CRegSettings.h"
#include "triggers/COnKeyExecute.h"
#include "triggers/HookCalls.h"
#include "triggers/KeyNames.h"

namespace {

// As a key code this means that no combination is known; OnInitDialog then names nothing.
const DWORD kMissingNumber = 0xFFFFFFFF;

const char kEnterStart[] = "Please enter a key combination to start the capture!";
const char kChooseStop[] = "Please choose \"Stop after first capture\" or \"Stop after key combination:\"!";
const char kEnterStop[] = "Please enter a key combination to stop the capture!";
const char kEnterOtherStop[] =
    "Please enter a key combination to stop the capture that differs from the one that starts it!";

} // namespace

BEGIN_MESSAGE_MAP(COnKeyDlg, CDialog)
    ON_MESSAGE(WM_HOOK_KEY, OnHookKey)
    ON_EN_SETFOCUS(IDC_START_KEY, OnStartKeySetFocus)
    ON_EN_SETFOCUS(IDC_STOP_KEY, OnStopKeySetFocus)
    ON_EN_KILLFOCUS(IDC_START_KEY, OnKeyKillFocus)
    ON_EN_KILLFOCUS(IDC_STOP_KEY, OnKeyKillFocus)
    ON_BN_CLICKED(IDC_STOP_AFTER_FIRST, OnStopRadioClicked)
    ON_BN_CLICKED(IDC_STOP_AFTER_KEY, OnStopRadioClicked)
END_MESSAGE_MAP()

COnKeyDlg::COnKeyDlg(CWnd* parent, CRegSettings* settings)
    : CDialog(IDD_ON_KEY, parent), CHowSelectDlg(IDS_NAME_ON_KEY, settings)
{
    char lastSelection[CRegSettings::ReadStringSize];
    // The numbers stay in the store when another trigger is chosen later, but count only while
    // this page is the last selection. Otherwise the page opens with PrintScreen and a stop after
    // the first image.
    if (GetName() == m_settings->ReadString(IDS_LAST_HOW_SELECTION, lastSelection)) {
        m_keyCode = m_settings->ReadDword(IDS_KEY_CODE);
        m_scanCode = m_settings->ReadDword(IDS_SCAN_CODE);
        m_shift = m_settings->ReadDword(IDS_SHIFT);
        m_ctrl = m_settings->ReadDword(IDS_CTRL);
        m_alt = m_settings->ReadDword(IDS_ALT);
        m_stopKeyRadio = static_cast<int>(m_settings->ReadDword(IDS_STOP_KEY_RADIO));
        m_stopKeyCode = m_settings->ReadDword(IDS_STOP_KEY_CODE);
        m_stopScanCode = m_settings->ReadDword(IDS_STOP_SCAN_CODE);
        m_stopShift = m_settings->ReadDword(IDS_STOP_SHIFT);
        m_stopCtrl = m_settings->ReadDword(IDS_STOP_CTRL);
        m_stopAlt = m_settings->ReadDword(IDS_STOP_ALT);
    } else {
        m_keyCode = VK_SNAPSHOT;
        m_scanCode = 0;
        m_shift = 0;
        m_ctrl = 0;
        m_alt = 0;
        m_stopKeyRadio = IDC_STOP_AFTER_FIRST;
        m_stopKeyCode = 0;
        m_stopScanCode = 0;
        m_stopShift = 0;
        m_stopCtrl = 0;
        m_stopAlt = 0;
    }
}

void COnKeyDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_STOP_KEY, m_stopEdit);
    DDX_Text(dx, IDC_STOP_KEY, m_stopText);
    DDX_Text(dx, IDC_START_KEY, m_startText);
}

BOOL COnKeyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_keyCode != kMissingNumber) {
        // Stored combinations are named with the key state of this moment.
        m_editing = &m_startText;
        NameKey(m_keyCode, m_scanCode, FALSE);
        m_editing = &m_stopText;
        NameKey(m_stopKeyCode, m_stopScanCode, FALSE);
        // m_editing was only borrowed to choose the combination. Left set, it would let a key
        // notice change the stop combination while no key box has the focus.
        m_editing = nullptr;
    }
    // Checking a button from code sends no click notice, so the handler is called by hand
    // afterwards to enable or disable the stop box.
    CheckRadioButton(IDC_STOP_AFTER_FIRST, IDC_STOP_AFTER_KEY, m_stopKeyRadio);
    OnStopRadioClicked();
    return TRUE;
}

void COnKeyDlg::OnSelected()
{
}

LRESULT COnKeyDlg::NameKey(UINT vk, DWORD keyFlags, BOOL readModifiers)
{
    if (!m_editing)
        return 0;

    const bool start = m_editing == &m_startText;
    // The order here is Shift, Alt, Ctrl, unlike the Shift, Ctrl, Alt of COnKeyExecute. The states
    // share one type, so the compiler would not notice a swap.
    const KeySetRef set = start
        ? KeySetRef{m_startText, m_keyCode, m_scanCode, m_shift, m_alt, m_ctrl}
        : KeySetRef{m_stopText, m_stopKeyCode, m_stopScanCode, m_stopShift, m_stopAlt, m_stopCtrl};

    BYTE keyState[256] = {};
    GetKeyboardState(keyState);
    // Only a live release is checked against held keys; a stored combination is named whatever the
    // user holds while the page opens.
    if (readModifiers && !HeldKeysAllow(vk, keyState, m_chordRefused))
        return 0;
    // The modifiers as they are when the notice is handled, not when the key was released.
    const ModifierStates live = readModifiers ? CurrentModifierStates() : ModifierStates{};
    if (NameKeyInto(set, vk, keyFlags, readModifiers ? &live : nullptr, keyState, LayoutTranslate))
        UpdateData(FALSE);
    return 0;
}

LRESULT COnKeyDlg::OnHookKey(WPARAM wParam, LPARAM lParam)
{
    return NameKey(static_cast<UINT>(wParam), static_cast<DWORD>(lParam), TRUE);
}

void COnKeyDlg::OnStartKeySetFocus()
{
    m_editing = &m_startText;
    // Each entry into a box starts afresh, without a refusal left over from earlier typing.
    m_chordRefused = false;
    // The window given is the page, not the edit box, since the page handles WM_HOOK_KEY.
    HookAttachEdit(m_hWnd);
}

void COnKeyDlg::OnStopKeySetFocus()
{
    m_editing = &m_stopText;
    m_chordRefused = false;
    HookAttachEdit(m_hWnd);
}

void COnKeyDlg::OnKeyKillFocus()
{
    // On a move from one key box to the other, Windows reports the loss of focus first, so this
    // does not undo the attachment made for the new box.
    m_editing = nullptr;
    HookDetachEdit();
}

void COnKeyDlg::OnStopRadioClicked()
{
    // With neither button checked the stop box is disabled too.
    const bool stopByKey = GetCheckedRadioButton(IDC_STOP_AFTER_FIRST, IDC_STOP_AFTER_KEY) == IDC_STOP_AFTER_KEY;
    m_stopEdit.EnableWindow(stopByKey);
    UpdateData(TRUE);
}

// Checks in the order the user fills the page and returns the first gap as a constant text, which
// nobody frees. The stop combination is looked at only when the session stops by key. Two
// combinations are the same when key code and all three modifiers match: F5 and SHIFT+F5 differ
// and pass. Scan codes play no part.
const char* COnKeyDlg::MissingEntry(int stopRadio) const
{
    if (m_startText.IsEmpty())
        return kEnterStart;
    if (stopRadio != IDC_STOP_AFTER_FIRST && stopRadio != IDC_STOP_AFTER_KEY)
        return kChooseStop;
    if (stopRadio != IDC_STOP_AFTER_KEY)
        return nullptr;
    if (m_stopText.IsEmpty())
        return kEnterStop;
    // The hook takes such a key for the start combination: the session would never end.
    if (m_stopKeyCode == m_keyCode && m_stopShift == m_shift && m_stopCtrl == m_ctrl && m_stopAlt == m_alt)
        return kEnterOtherStop;
    return nullptr;
}

BOOL COnKeyDlg::TakesSeveralImages() const
{
    // With neither button checked the result is 0, which also counts as several images.
    return GetCheckedRadioButton(IDC_STOP_AFTER_FIRST, IDC_STOP_AFTER_KEY) != IDC_STOP_AFTER_FIRST;
}

CHowExecute* COnKeyDlg::CreateExecute()
{
    // Read once, so that the check, the stored value and the executor all use the same choice.
    const int stopRadio = GetCheckedRadioButton(IDC_STOP_AFTER_FIRST, IDC_STOP_AFTER_KEY);
    if (const char* missing = MissingEntry(stopRadio)) {
        GetParent()->MessageBox(missing, "Error", MB_ICONHAND);
        return nullptr;
    }

    m_settings->WriteDword(IDS_KEY_CODE, m_keyCode);
    m_settings->WriteDword(IDS_SCAN_CODE, m_scanCode);
    m_settings->WriteDword(IDS_SHIFT, m_shift);
    m_settings->WriteDword(IDS_CTRL, m_ctrl);
    m_settings->WriteDword(IDS_ALT, m_alt);
    // Stored as the button's control id, which the next page hands straight to CheckRadioButton.
    m_settings->WriteDword(IDS_STOP_KEY_RADIO, static_cast<DWORD>(stopRadio));
    m_settings->WriteDword(IDS_STOP_KEY_CODE, m_stopKeyCode);
    m_settings->WriteDword(IDS_STOP_SCAN_CODE, m_stopScanCode);
    m_settings->WriteDword(IDS_STOP_SHIFT, m_stopShift);
    m_settings->WriteDword(IDS_STOP_CTRL, m_stopCtrl);
    m_settings->WriteDword(IDS_STOP_ALT, m_stopAlt);
    // This name is what makes the constructor take up the numbers written above the next time the
    // page is made.
    m_settings->WriteString(IDS_LAST_HOW_SELECTION, GetName());

    // The stop combination goes along also with "Stop after first capture": the
    // hook then still ends the session on it.
    return new COnKeyExecute(m_startText, m_keyCode, m_shift, m_ctrl, m_alt,
                             stopRadio == IDC_STOP_AFTER_FIRST, 0,
                             m_stopKeyCode, m_stopShift, m_stopCtrl, m_stopAlt,
                             ::GetParent(m_hWnd), m_settings);
}
