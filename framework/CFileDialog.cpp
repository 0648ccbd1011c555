/*
 * Fills an OPENFILENAMEW in the constructor and hands it to the system dialog in DoModal. The
 * structure points into this object's own buffers, so they must keep their size and place until
 * the dialog returns. The dialog writes the chosen path into m_fileBuffer, from which the path,
 * name and extension are derived on demand.
 */
#include "framework/CFileDialog.h"

#include "framework/AnsiText.h"

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent)
    : m_openFileDialog(openFileDialog), m_defaultExtension(defaultExtension ? WideFromAnsi(defaultExtension) : L""),
      m_fileBuffer(MAX_PATH * 2, L'\0'), m_pParentWnd(parent)
{
    // The suggested name is cut to 519 characters (MAX_PATH * 2, less the terminator).
    if (fileName)
        lstrcpynW(m_fileBuffer.data(), WideFromAnsi(fileName).c_str(), static_cast<int>(m_fileBuffer.size()));

    // "A|*.a|B|*.b" becomes "A\0*.a\0B\0*.b\0\0".
    if (filter)
    {
        const std::wstring wide = WideFromAnsi(filter);
        m_filter.assign(wide.begin(), wide.end());
        for (wchar_t& c : m_filter)
        {
            if (c == L'|')
                c = L'\0';
        }
        // The two nulls end the last part and then the list. A filter that already ends in "||"
        // just gets more nulls after the end of its list.
        m_filter.push_back(L'\0');
        m_filter.push_back(L'\0');
    }

    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.data();
    m_ofn.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // The owner should be a top-level window, so a child control given as parent is replaced by
    // the window at its root.
    if (m_ofn.hwndOwner)
        m_ofn.hwndOwner = ::GetAncestor(m_ofn.hwndOwner, GA_ROOT);
    BOOL chosen = m_openFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    // A path that the code page cannot hold gives an empty string, not an altered name that might
    // lead to another file.
    const std::optional<std::string> path = ExactAnsi(GetWidePathName());
    return path ? CString(path->c_str()) : CString();
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    int slash = path.ReverseFind('\\');
    // For "C:\a\b.txt" the last backslash is at 4, so Mid(5) gives "b.txt". An empty path stays
    // empty.
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    // The search covers the file name alone, so a dot in a folder name is not taken for an
    // extension. "a.tar.gz" gives "gz", without the dot.
    int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}
