// The system's Open or Save As dialog. The filter is written with '|'
// between its parts ("Bitmap (*.bmp)|*.bmp"); a trailing "||" is optional.
// The dialog runs in Unicode, so a chosen path reaches the caller as the user
// chose it, and in the ANSI code page only when that holds it exactly.
#pragma once

#include "framework/CWnd.h"
#include <commdlg.h>
#include <string>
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
    // The full path chosen, as the dialog gave it.
    std::wstring GetWidePathName() const { return m_fileBuffer.data(); }
    // The full path chosen, in the ANSI code page; empty when the path has a
    // character that the code page lacks.
    CString GetPathName() const;
    // The file part of the path, with its extension.
    CString GetFileName() const;
    CString GetFileExt() const;

    OPENFILENAMEW m_ofn{};

private:
    BOOL m_openFileDialog;
    std::wstring m_defaultExtension;
    std::vector<wchar_t> m_filter;
    std::vector<wchar_t> m_fileBuffer;
    CWnd* m_pParentWnd;
};
