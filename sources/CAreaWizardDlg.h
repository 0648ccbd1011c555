// The area source's page in the wizard container: how to drag out the area.
#pragma once

#include "app/CWizardDlg.h"
#include "framework/Framework.h"

class CAreaWizardDlg : public CDialog, public CWizardDlg
{
public:
    explicit CAreaWizardDlg(CWnd* parent = nullptr);
    ~CAreaWizardDlg() override = default;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    DECLARE_MESSAGE_MAP()
};
