#include "outputs/CAnimatedGifDlg.h"

#include "framework/AnsiText.h"
#include "outputs/CAnimatedGifExecute.h"
#include "outputs/FileNameCheck.h"
#include "resources/resource.h"
#include "support/CRegSettings.h"

#include <cstring>

namespace {

// A GIF holds a frame's delay, in 1/100 s, in 16 bits.
const int kMaxDelay = 65535;

} // namespace

CAnimatedGifDlg::CAnimatedGifDlg(CWnd* parent, CRegSettings* settings)
    : CDialog(IDD_ANIMATED_GIF, parent), CToSelectDlg(IDS_NAME_ANIMATED_GIF, settings)
{
    char lastSelection[CRegSettings::ReadStringSize];
    m_settings->ReadString(IDS_LAST_TO_SELECTION, lastSelection);
    if (std::strcmp(lastSelection, GetName()) == 0) {
        char fileName[CRegSettings::ReadStringSize];
        m_fileName = m_settings->ReadString(IDS_FILE_NAME, fileName);
        // A missing value reads as 0xFFFFFFFF and shows as -1; like any delay a GIF
        // cannot hold, it is refused at Capture.
        m_delay = static_cast<int>(m_settings->ReadDword(IDS_DELAY));
    }
}

BEGIN_MESSAGE_MAP(CAnimatedGifDlg, CDialog)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

void CAnimatedGifDlg::DoDataExchange(CDataExchange* dx)
{
    // Stays set when the exchange stops at the name (it has shown its box).
    m_nameRefused = dx->m_bSaveAndValidate;
    DDX_FileName(dx, IDC_FILE_NAME, m_fileName);
    m_nameRefused = FALSE;
    DDX_Text(dx, IDC_DELAY, m_delay);
    DDV_MinMaxInt(dx, m_delay, 0, kMaxDelay);
}

BOOL CAnimatedGifDlg::ChooseFileName(CWnd* owner, CString& fileName)
{
    CFileDialog dialog(FALSE, "gif", fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "GIF (*.gif)|*.gif||", owner);
    return dialog.DoModal() == IDOK && TakeAnsiText(owner ? owner->m_hWnd : nullptr, dialog.GetWidePathName(), fileName);
}

void CAnimatedGifDlg::OnBrowse()
{
    if (ChooseFileName(this, m_fileName))
        UpdateData(FALSE);
}

CToExecute* CAnimatedGifDlg::CreateExecute()
{
    if (m_nameRefused || CheckFileName(static_cast<LPCSTR>(m_fileName)) != FileNameFault::None)
        return nullptr;
    m_settings->WriteString(IDS_FILE_NAME, m_fileName);
    m_settings->WriteDword(IDS_DELAY, static_cast<DWORD>(m_delay));
    m_settings->WriteString(IDS_LAST_TO_SELECTION, GetName());
    return new CAnimatedGifExecute(m_fileName, m_delay, m_settings);
}
