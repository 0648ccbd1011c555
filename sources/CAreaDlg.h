// Capture-source page "Capture selected area": an optional fixed starting point
// and an optional fixed size of the area that the user drags out. A finished
// selection is written back into the fields, so the page shows the last one.
#pragma once

#include "app/CWhatSelectDlg.h"
#include "framework/Framework.h"

class CAreaDlg : public CDialog, public CWhatSelectDlg
{
public:
    // Reads the six values when this page was the last capture source used.
    CAreaDlg(CWnd* parent, CRegSettings* settings);

    // Stores the six values and "lastWhatSelection" and returns a new CAreaExecute;
    // a fixed area that covers nothing of the screen is refused with a box instead,
    // storing nothing.
    CWhatExecute* CreateExecute(BOOL captureMouse) override;
    void OnSelected() override;

    CEdit m_heightEdit;
    CEdit m_yPositionEdit;
    CEdit m_xPositionEdit;
    CEdit m_widthEdit;
    int m_fixedDimensions = 0;
    int m_fixedPosition = 0;
    int m_width = 0;
    int m_xPosition = 0;
    int m_yPosition = 0;
    int m_height = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // The position edits are enabled exactly when the position is fixed.
    void OnFixedPositionClicked();
    // The size edits are enabled exactly when the size is fixed.
    void OnFixedDimensionsClicked();

    DECLARE_MESSAGE_MAP()
};
