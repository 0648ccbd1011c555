// Mix-in of the wizard pages that the wizard container shows and deletes. A page
// derives from CDialog first and from CWizardDlg second; the container keeps the
// CWizardDlg side and reaches the window through a cross-cast.
#pragma once

class CWizardDlg
{
public:
    CWizardDlg() = default;
    CWizardDlg(const CWizardDlg&) = delete;
    CWizardDlg& operator=(const CWizardDlg&) = delete;
    // The container deletes its pages through this.
    virtual ~CWizardDlg() = default;
};
