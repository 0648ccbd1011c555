// A dialog of the test program with one control of each kind the library
// exchanges, and handlers that record what reached them.
#pragma once

#include "framework/Framework.h"
#include "tests/framework/FrameworkTest.h"

#include <new>

#define WM_PROBE_DOUBLE (WM_APP + 1)
#define WM_PROBE_UNMAPPED (WM_APP + 2)
#define WM_PROBE_OUT_OF_MEMORY (WM_APP + 3)

// Counts its own deletions, so a test can see that the framework deleted it.
class CountedFileException : public CFileException
{
public:
    CountedFileException() : CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, "probe.bin") {}
    ~CountedFileException() override { ++deleted; }
    static int deleted;
};

class CProbeDlg : public CDialog
{
public:
    explicit CProbeDlg(CWnd* parent = nullptr) : CDialog(IDD_PROBE, parent) {}

    CString m_text;
    int m_first = 0;
    int m_second = 0;
    int m_check = 0;
    CComboBox m_combo;
    int m_selChanges = 0;
    int m_initCount = 0;
    bool m_okOnInit = false;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    void OnThrow() { throw new CountedFileException; }
    void OnComboChange() { ++m_selChanges; }
    LRESULT OnDouble(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam * 2); }
    LRESULT OnOutOfMemory(WPARAM, LPARAM) { throw std::bad_alloc(); }

    DECLARE_MESSAGE_MAP()
};

class CProbePage : public CDialog
{
public:
    explicit CProbePage(CWnd* parent) : CDialog(IDD_PROBE_PAGE, parent) {}
    int m_clicks = 0;

protected:
    void OnPageButton() { ++m_clicks; }

    DECLARE_MESSAGE_MAP()
};
