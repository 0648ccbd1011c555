/*
 * Moves six values between the settings, the controls and a new executor, and lets the two check
 * boxes decide which edits accept typing. Stored values are loaded only if this page was the last
 * source stored. CreateExecute checks the members first, stores them next and builds the executor
 * last. It does not read the controls itself, so they must have been exchanged beforehand.
 */
#include "sources/CAreaDlg.h"

#include "resources/resource.h"
#include "sources/CAreaExecute.h"
#include "sources/FixedAreaCheck.h"
#include "support/CRegSettings.h"

BEGIN_MESSAGE_MAP(CAreaDlg, CDialog)
    ON_BN_CLICKED(IDC_FIXED_POSITION, OnFixedPositionClicked)
    ON_BN_CLICKED(IDC_FIXED_DIMENSIONS, OnFixedDimensionsClicked)
END_MESSAGE_MAP()

CAreaDlg::CAreaDlg(CWnd* parent, CRegSettings* settings)
    : CDialog(IDD_AREA, parent), CWhatSelectDlg(IDS_NAME_AREA, settings)
{
    char last[CRegSettings::ReadStringSize];
    m_settings->ReadString(IDS_LAST_WHAT_SELECTION, last);
    if (!(GetName() == last))
        return;
    // A missing value reads as 0xFFFFFFFF and shows as -1.
    m_fixedDimensions = static_cast<int>(m_settings->ReadDword(IDS_FIXED_DIMENSIONS));
    m_fixedPosition = static_cast<int>(m_settings->ReadDword(IDS_FIXED_POSITION));
    m_height = static_cast<int>(m_settings->ReadDword(IDS_HEIGHT));
    m_width = static_cast<int>(m_settings->ReadDword(IDS_WIDTH));
    m_xPosition = static_cast<int>(m_settings->ReadDword(IDS_X_POSITION));
    m_yPosition = static_cast<int>(m_settings->ReadDword(IDS_Y_POSITION));
}

CWhatExecute* CAreaDlg::CreateExecute(BOOL captureMouse)
{
    // Refused before anything is stored, as the file pages refuse a name.
    const std::string refusal =
        FixedAreaRefusal({m_fixedPosition != 0, m_fixedDimensions != 0, m_xPosition, m_yPosition, m_width, m_height},
                         GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // An empty text means that the area is accepted.
    if (!refusal.empty()) {
        ::MessageBoxA(::GetAncestor(m_hWnd, GA_ROOT), refusal.c_str(), "Error", MB_ICONHAND);
        return nullptr;
    }
    m_settings->WriteDword(IDS_FIXED_DIMENSIONS, static_cast<DWORD>(m_fixedDimensions));
    m_settings->WriteDword(IDS_FIXED_POSITION, static_cast<DWORD>(m_fixedPosition));
    m_settings->WriteDword(IDS_HEIGHT, static_cast<DWORD>(m_height));
    m_settings->WriteDword(IDS_WIDTH, static_cast<DWORD>(m_width));
    // A negative position survives the unsigned store: -5 is written as 4294967291, and the
    // constructor's cast turns it back into -5.
    m_settings->WriteDword(IDS_X_POSITION, static_cast<DWORD>(m_xPosition));
    m_settings->WriteDword(IDS_Y_POSITION, static_cast<DWORD>(m_yPosition));
    m_settings->WriteString(IDS_LAST_WHAT_SELECTION, GetName());
    // The page goes along because the executor writes the finished selection into these members
    // and posts its capture request to the page's parent window.
    return new CAreaExecute(captureMouse, m_fixedDimensions, m_fixedPosition, m_height, m_width, m_xPosition,
                            m_yPosition, this, m_settings);
}

void CAreaDlg::OnSelected()
{
}

void CAreaDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_HEIGHT, m_heightEdit);
    DDX_Control(dx, IDC_Y_POSITION, m_yPositionEdit);
    DDX_Control(dx, IDC_X_POSITION, m_xPositionEdit);
    DDX_Control(dx, IDC_WIDTH, m_widthEdit);
    DDX_Check(dx, IDC_FIXED_DIMENSIONS, m_fixedDimensions);
    DDX_Check(dx, IDC_FIXED_POSITION, m_fixedPosition);
    DDX_Text(dx, IDC_WIDTH, m_width);
    DDX_Text(dx, IDC_X_POSITION, m_xPosition);
    DDX_Text(dx, IDC_Y_POSITION, m_yPosition);
    DDX_Text(dx, IDC_HEIGHT, m_height);
}

BOOL CAreaDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The controls must hold the members' values before the two handlers run: each handler reads
    // all the controls back, and unfilled ones would overwrite what the constructor loaded. The
    // handlers are called directly because no click has come yet to set the edits' enabled state.
    UpdateData(FALSE);
    OnFixedPositionClicked();
    OnFixedDimensionsClicked();
    return TRUE;
}

void CAreaDlg::OnFixedPositionClicked()
{
    // A click changes only the box on the screen, so the member is read from it before it decides
    // about the edits.
    UpdateData(TRUE);
    m_xPositionEdit.EnableWindow(m_fixedPosition != 0);
    m_yPositionEdit.EnableWindow(m_fixedPosition != 0);
}

void CAreaDlg::OnFixedDimensionsClicked()
{
    UpdateData(TRUE);
    m_widthEdit.EnableWindow(m_fixedDimensions != 0);
    m_heightEdit.EnableWindow(m_fixedDimensions != 0);
}
