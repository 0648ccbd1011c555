#pragma once
// Output page: gather the captures of a session into one animated GIF, with
// the file name, Browse button and delay between frames.
#include "app/CToSelectDlg.h"
#include "framework/Framework.h"

class CAnimatedGifDlg : public CDialog, public CToSelectDlg
{
public:
    // Reads "fileName" and "delay" only when this was the output page used last.
    CAnimatedGifDlg(CWnd* parent, CRegSettings* settings);

    void OnSelected() override {}
    // None without a file name (blanks are none), for a name of no file of its own
    // or after a refused one, writing nothing; else stores "fileName", "delay" and
    // "lastToSelection" and returns the executor.
    CToExecute* CreateExecute() override;
    BOOL EntryRefused() const override { return m_nameRefused; }

    // The Save As dialog of an animation's name, owned by owner and opened with fileName;
    // TRUE when the user chose a name, now in fileName. A name that the ANSI code page
    // cannot hold is refused with a box, and fileName stays as it was.
    static BOOL ChooseFileName(CWnd* owner, CString& fileName);

    CString m_fileName;
    int m_delay = 100; // 1/100 s between frames

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Save As dialog starting from the last exchanged name; OK shows every field
    // again, or refuses the chosen path with a box when the ANSI code page cannot
    // hold it, leaving the fields as they were.
    void OnBrowse();

private:
    // The last exchange out of the controls stopped at a name it could not keep
    // (outside the code page, or of a device or a folder).
    BOOL m_nameRefused = FALSE;

    DECLARE_MESSAGE_MAP()
};
