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
    // None without a file name (blanks are none), for a name of no file of its own
    // or after a refused one, writing nothing; else stores "fileName" and
    // "lastToSelection" and returns the format's executor.
    CToExecute* CreateExecute() override;
    BOOL EntryRefused() const override { return m_nameRefused; }

    CString m_fileName;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Save As dialog starting from the last exchanged name; OK puts the chosen
    // path into the field, or refuses it with a box when the ANSI code page
    // cannot hold it, leaving the field as it was.
    void OnBrowse();
    // The executor of the page's format for a non-empty file name.
    virtual CToExecute* MakeExecute(const CString& fileName) = 0;

private:
    CString m_defaultExtension;
    CString m_filter;
    // The last exchange out of the controls stopped at a name it could not keep
    // (outside the code page, or of a device or a folder).
    BOOL m_nameRefused = FALSE;

    DECLARE_MESSAGE_MAP()
};
