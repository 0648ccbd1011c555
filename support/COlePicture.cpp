/*
 * Holds one OLE picture, loads it from a file, a resource or a stream, draws it scaled to a
 * rectangle and writes it to a file. The file and resource loaders pass through the CFile, archive
 * and stream steps in turn, and the stream step replaces the held picture. Drawing converts the
 * HIMETRIC size to pixels where the natural size is needed. Saving goes through a compound file in
 * memory and then lets go of the picture, so a caller that wants to draw afterwards must load
 * again.
 */
#include "support/COlePicture.h"
#include "support/PictureMath.h"
#include "framework/CArchiveStream.h"
#include "framework/CDC.h"
#include "framework/CMemFile.h"
#include "framework/CWinApp.h"
#include "framework/CWindowDC.h"

#include <memory>
#include <new>

namespace
{
// Releases a COM interface on every path.
template <class T> struct ComRelease
{
    void operator()(T* p) const { if (p) p->Release(); }
};
template <class T> using ComPtr = std::unique_ptr<T, ComRelease<T>>;

// Holds text allocated by FormatMessage, which has to be freed with LocalFree.
struct LocalText
{
    LPSTR text = nullptr;
    ~LocalText() { if (text) ::LocalFree(text); }
};
}

// Clearing the pointer marks the holder as empty and makes a second call do nothing.
void COlePicture::Release()
{
    if (m_picture)
    {
        m_picture->Release();
        m_picture = nullptr;
    }
}

BOOL COlePicture::LoadFromFile(const char* path, HWND owner)
{
    CFile file;
    // Given to Open so that a failure comes back as FALSE with the system error code in
    // m_lOsError.
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error))
    {
        LocalText message;
        ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(error.m_lOsError), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                         reinterpret_cast<LPSTR>(&message.text), 0, nullptr);
        CString caption = CString("Error opening file: ") + path;
        ::MessageBoxA(owner, message.text ? message.text : "", caption, MB_OK);
        // A failed open drops the picture held before, just as a failed decode does.
        Release();
        return FALSE;
    }
    BOOL loaded = LoadFromCFile(&file);
    // Closes the file without throwing; it was only read, so nothing is lost.
    file.Abort();
    return loaded;
}

BOOL COlePicture::LoadFromStringPath(UINT folderId, UINT fileId, HWND owner)
{
    CString folder;
    CString file;
    folder.LoadString(folderId);
    file.LoadString(fileId);
    return LoadFromFile(folder + file, owner);
}

BOOL COlePicture::LoadFromCFile(CFile* file)
{
    CArchive archive(file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
    return LoadFromArchive(archive);
}

BOOL COlePicture::LoadFromArchive(CArchive& archive)
{
    CArchiveStream stream(&archive);
    return LoadFromStream(&stream);
}

BOOL COlePicture::LoadFromStream(IStream* stream)
{
    Release();
    // Size 0 means the entire stream, and FALSE keeps the picture's original format along with the
    // decoded one.
    HRESULT hr = ::OleLoadPicture(stream, 0, FALSE, IID_IPicture, reinterpret_cast<void**>(&m_picture));
    if (FAILED(hr))
    {
        m_picture = nullptr;
        return FALSE;
    }
    return m_picture != nullptr;
}

// A missing, unloadable or empty resource returns before LoadFromStream runs, so the picture held
// before stays.
BOOL COlePicture::LoadFromResource(UINT resourceId)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(resourceId), "IMAGE");
    if (resource == nullptr)
        return FALSE;
    DWORD size = ::SizeofResource(module, resource);
    HGLOBAL loaded = ::LoadResource(module, resource);
    BYTE* bytes = loaded ? static_cast<BYTE*>(::LockResource(loaded)) : nullptr;
    if (bytes == nullptr || size == 0)
        return FALSE;
    // The memory file only reads the resource's bytes; growBy 0 keeps it from
    // ever writing or freeing them.
    CMemFile file(bytes, size, 0);
    return LoadFromCFile(&file);
}

// HIMETRIC units are 0.01 mm, so a width of 2540 is one inch, or 96 pixels at 96 dpi.
CSize COlePicture::GetImageSize(CDC* dc) const
{
    if (m_picture == nullptr)
        return CSize(0, 0);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    m_picture->get_Width(&width);
    m_picture->get_Height(&height);
    CSize size(width, height);
    if (dc)
    {
        dc->HIMETRICtoDP(&size);
    }
    else
    {
        CWindowDC screen(nullptr);
        screen.HIMETRICtoDP(&size);
    }
    return size;
}

BOOL COlePicture::Render(CDC* dc, RECT target, LPCRECT bounds) const
{
    if (m_picture == nullptr)
        return FALSE;
    if (target.left == 0 && target.top == 0 && target.right == 0 && target.bottom == 0)
    {
        CSize size = GetImageSize(dc);
        target = RECT{ 0, 0, size.cx, size.cy };
    }
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    m_picture->get_Width(&width);
    m_picture->get_Height(&height);
    // The source starts at its full height and runs by minus height, because HIMETRIC y grows
    // upwards while the target's y grows downwards; without the sign the picture would be upside
    // down.
    m_picture->Render(dc ? dc->m_hDC : nullptr, target.left, target.top, target.right - target.left,
                      target.bottom - target.top, 0, height, width, -height, bounds);
    return TRUE;
}

BOOL COlePicture::RenderInPlaceholder(CDC* dc, CWnd* placeholder)
{
    if (m_picture == nullptr)
        return FALSE;
    // All zeros means that no place has been worked out yet.
    if (m_placement.left == 0 && m_placement.top == 0 && m_placement.right == 0 && m_placement.bottom == 0)
    {
        CRect area;
        placeholder->GetWindowRect(&area);
        CWnd* reference = placeholder->GetOwner();
        if (reference == nullptr)
            reference = placeholder->GetParent();
        // GetWindowRect gives screen coordinates, while the picture is placed in the client area
        // of the owner or, lacking one, of the parent.
        if (reference)
            reference->ScreenToClient(&area);

        CDC* placeholderDC = placeholder->GetDC();
        CSize size = GetImageSize(placeholderDC);
        placeholder->ReleaseDC(placeholderDC);

        m_placement = CentreOver(area, size);
        placeholder->ShowWindow(SW_HIDE);
    }
    return Render(dc, m_placement, nullptr);
}

BOOL COlePicture::SaveToFile(const char* path)
{
    if (m_picture == nullptr)
        return FALSE;

    // With a null handle the memory is allocated by this call, and TRUE frees it when lockBytes is
    // released.
    ILockBytes* rawBytes = nullptr;
    if (FAILED(::CreateILockBytesOnHGlobal(nullptr, TRUE, &rawBytes)))
        return FALSE;
    ComPtr<ILockBytes> lockBytes(rawBytes);

    // The inner scope releases the stream and then the storage before lockBytes is measured and
    // read.
    LONG written = 0;
    {
        IStorage* rawStorage = nullptr;
        const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        if (FAILED(::StgCreateDocfileOnILockBytes(lockBytes.get(), mode, 0, &rawStorage)))
            return FALSE;
        ComPtr<IStorage> storage(rawStorage);
        IStream* rawStream = nullptr;
        if (FAILED(storage->CreateStream(L"PICTURE", mode, 0, 0, &rawStream)))
            return FALSE;
        ComPtr<IStream> stream(rawStream);
        if (FAILED(m_picture->SaveAsFile(stream.get(), TRUE, &written)) || written <= 0)
            return FALSE;
    }
    lockBytes->Flush();
    STATSTG stat{};
    // STATFLAG_NONAME leaves out the name, which the caller would otherwise have to free.
    if (FAILED(lockBytes->Stat(&stat, STATFLAG_NONAME)))
        return FALSE;

    // The stream's bytes are the last sectors of the compound file.
    const ULONGLONG count = static_cast<ULONGLONG>(written);
    // Rounds up to whole 512-byte sectors: for 5000 bytes, 5511 / 512 gives 10 sectors, or 5120
    // bytes.
    const ULONGLONG sectors = (count + 511) / 512 * 512;
    if (stat.cbSize.QuadPart < sectors)
        return FALSE;
    ULARGE_INTEGER offset;
    offset.QuadPart = stat.cbSize.QuadPart - sectors;

    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[static_cast<size_t>(count)]);
    HWND mainWindow = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
    if (!buffer)
    {
        ::MessageBoxExA(mainWindow, "Can not allocate enough memory\t", "Error", MB_ICONHAND,
                        MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT));
        return FALSE;
    }
    ULONG read = 0;
    // A short read counts as a failure, so no partial picture reaches the file.
    if (FAILED(lockBytes->ReadAt(offset, buffer.get(), static_cast<ULONG>(count), &read)) || read != count)
        return FALSE;

    BOOL saved = FALSE;
    // Opening, writing and closing can each throw; saved becomes TRUE only after all three.
    try
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.Write(buffer.get(), static_cast<UINT>(count));
        file.Close();
        saved = TRUE;
    }
    catch (CFileException* e)
    {
        char text[256];
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        ::MessageBoxExA(mainWindow, text, "Error", MB_ICONHAND, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT));
    }
    // Given up whether or not the write succeeded; the earlier returns keep the picture.
    Release();
    return saved;
}
