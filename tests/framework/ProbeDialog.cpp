/*
 * Routes the probe dialogs' control notifications and private messages to their handlers, and ties
 * CProbeDlg's controls to its members for data exchange.
 */
#include "tests/framework/ProbeDialog.h"

int CountedFileException::deleted = 0;

BEGIN_MESSAGE_MAP(CProbeDlg, CDialog)
    ON_BN_CLICKED(IDC_PROBE_THROW, OnThrow)
    ON_CBN_SELCHANGE(IDC_PROBE_COMBO, OnComboChange)
    ON_MESSAGE(WM_PROBE_DOUBLE, OnDouble)
    ON_MESSAGE(WM_PROBE_OUT_OF_MEMORY, OnOutOfMemory)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CProbePage, CDialog)
    ON_BN_CLICKED(IDC_PAGE_BUTTON, OnPageButton)
END_MESSAGE_MAP()

BOOL CProbeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // OK is posted rather than sent, so it is handled from the message loop after this method has
    // returned.
    ++m_initCount;
    if (m_okOnInit)
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return TRUE;
}

void CProbeDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROBE_COMBO, m_combo);
    DDX_Text(dx, IDC_PROBE_TEXT, m_text);
    DDX_Text(dx, IDC_PROBE_FIRST, m_first);
    DDX_Text(dx, IDC_PROBE_SECOND, m_second);
    DDX_Check(dx, IDC_PROBE_CHECK, m_check);
}
