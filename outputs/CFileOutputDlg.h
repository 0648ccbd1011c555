#pragma once
// The page of the outputs that write files: the file-name field, the Browse
// button and the one settings value "fileName" shared by all of them.
#include "app/CToSelectDlg.h"
#include "framework/Framework.h"

class CFileOutputDlg : public CDialog, public CToSelectDlg
{
public:
    // The page reads "fileName" only when it was the output page used last.
    CFileOutputDlg(UINT templateId, UINT nameId, LPCSTR defaultExtension, LPCSTR filter, CWnd* parent,
                   CRegSettings* settings);

    void OnSelected() override {}
    // None without a file name, writing nothing; else stores "fileName" and
    // "lastToSelection" and returns the format's executor.
    CToExecute* CreateExecute() override;

    CString m_fileName;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Save As dialog starting from the last exchanged name; OK puts the chosen
    // path into the field.
    void OnBrowse();
    // The executor of the page's format for a non-empty file name.
    virtual CToExecute* MakeExecute(const CString& fileName) = 0;

private:
    CString m_defaultExtension;
    CString m_filter;

    DECLARE_MESSAGE_MAP()
};
