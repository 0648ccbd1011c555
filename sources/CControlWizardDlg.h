// The control source's page in the wizard container: how to pick a control.
#pragma once

#include "app/CWizardDlg.h"
#include "framework/Framework.h"

class CControlWizardDlg : public CDialog, public CWizardDlg
{
public:
    explicit CControlWizardDlg(CWnd* parent = nullptr);
    ~CControlWizardDlg() override = default;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    DECLARE_MESSAGE_MAP()
};
