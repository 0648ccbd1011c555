/*
 * Carries a file name from the settings or the Browse dialog into the field, checks it on the way
 * out and passes it to the subclass's MakeExecute. CreateExecute works on m_fileName and
 * m_nameRefused as the last exchange left them, so the controls must be read before it runs.
 */
#include "outputs/CFileOutputDlg.h"

#include "framework/AnsiText.h"
#include "outputs/FileNameCheck.h"
#include "resources/resource.h"
#include "support/CRegSettings.h"

#include <cstring>

CFileOutputDlg::CFileOutputDlg(UINT templateId, UINT nameId, LPCSTR defaultExtension, LPCSTR filter,
                               CWnd* parent, CRegSettings* settings)
    : CDialog(templateId, parent), CToSelectDlg(nameId, settings), m_defaultExtension(defaultExtension),
      m_filter(filter)
{
    char lastSelection[CRegSettings::ReadStringSize];
    m_settings->ReadString(IDS_LAST_TO_SELECTION, lastSelection);
    // The stored name is shared by the file pages: one saved as shot.png by the PNG page is not
    // offered on the GIF page.
    if (std::strcmp(lastSelection, GetName()) == 0) {
        char fileName[CRegSettings::ReadStringSize];
        m_fileName = m_settings->ReadString(IDS_FILE_NAME, fileName);
    }
}

BEGIN_MESSAGE_MAP(CFileOutputDlg, CDialog)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

void CFileOutputDlg::DoDataExchange(CDataExchange* dx)
{
    // Stays set when the exchange stops at the name (it has shown its box).
    m_nameRefused = dx->m_bSaveAndValidate;
    DDX_FileName(dx, IDC_FILE_NAME, m_fileName, m_severalImages != FALSE);
    m_nameRefused = FALSE;
}

void CFileOutputDlg::OnBrowse()
{
    CFileDialog dialog(FALSE, m_defaultExtension, m_fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, m_filter, this);
    if (dialog.DoModal() != IDOK || !TakeAnsiText(m_hWnd, dialog.GetWidePathName(), m_fileName)) return;
    // Without this the next read of the controls would put the field's old text back over the
    // chosen path.
    UpdateData(FALSE);
}

CToExecute* CFileOutputDlg::CreateExecute()
{
    // After a refused exchange m_fileName still holds the earlier, perhaps valid name, so checking
    // it alone would let the wrong file be written.
    if (m_nameRefused || CheckFileName(static_cast<LPCSTR>(m_fileName)) != FileNameFault::None) return nullptr;
    m_settings->WriteString(IDS_FILE_NAME, m_fileName);
    m_settings->WriteString(IDS_LAST_TO_SELECTION, GetName());
    return MakeExecute(m_fileName);
}
