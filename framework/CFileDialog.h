// The system's Open or Save As dialog. The filter is written with '|'
// between its parts ("Bitmap (*.bmp)|*.bmp"); a trailing "||" is optional.
#pragma once

#include "framework/CWnd.h"
#include <commdlg.h>
#include <vector>

class CFileDialog
{
public:
    CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                CWnd* parent = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;
    virtual ~CFileDialog() = default;

    // IDOK when the user chose a file, else IDCANCEL.
    virtual INT_PTR DoModal();
    // The full path chosen.
    CString GetPathName() const { return CString(m_fileBuffer.data()); }
    // The file part of the path, with its extension.
    CString GetFileName() const;
    CString GetFileExt() const;

    OPENFILENAMEA m_ofn{};

private:
    BOOL m_openFileDialog;
    CString m_defaultExtension;
    std::vector<char> m_filter;
    std::vector<char> m_fileBuffer;
    CWnd* m_pParentWnd;
};
