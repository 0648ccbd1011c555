// Mix-in of every parameter page, after the page's CDialog base: the page's
// display name and the borrowed settings store.
#pragma once

#include "framework/CString.h"

class CRegSettings;

class CSelectDlg
{
public:
    // Loads the display name from the string table (empty when the id has none).
    CSelectDlg(UINT nameId, CRegSettings* settings) : m_settings(settings) { m_name.LoadString(nameId); }
    CSelectDlg(const CSelectDlg&) = delete;
    CSelectDlg& operator=(const CSelectDlg&) = delete;
    virtual ~CSelectDlg() = default;

    // Called when the page is shown under its list.
    virtual void OnSelected() = 0;
    // The list entry, and the value stored as the family's last selection.
    CString& GetName() { return m_name; }

protected:
    CString m_name;
    CRegSettings* m_settings;
};
