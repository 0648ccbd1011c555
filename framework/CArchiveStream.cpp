/*
 * Carries IStream calls to an archive: Read and Write go through its buffer, while Seek and Stat
 * go on to the file beneath it. The archive's mode decides which of Read and Write is allowed, and
 * the other is refused before any data moves. A CException thrown below is deleted and turned into
 * a failure code. Operations that are not supported return E_NOTIMPL.
 */
#include "framework/CArchiveStream.h"

HRESULT STDMETHODCALLTYPE CArchiveStream::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISequentialStream) || IsEqualIID(iid, IID_IStream))
    {
        *object = static_cast<IStream*>(this);
        // The pointer handed out counts as a reference, which the caller gives back with Release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CArchiveStream::AddRef()
{
    return ++m_references;
}

ULONG STDMETHODCALLTYPE CArchiveStream::Release()
{
    // The count stops at 1, the reference the object starts with: from 2 it drops to 1, and from 1
    // it stays there.
    return m_references > 1 ? --m_references : 1;
}

// The file's exceptions must not cross into the OLE caller: they become
// failure codes here.
HRESULT STDMETHODCALLTYPE CArchiveStream::Read(void* buffer, ULONG count, ULONG* read)
{
    // Cleared first, so that every failure path reports 0 bytes.
    if (read)
        *read = 0;
    if (!m_pArchive->IsLoading())
        return STG_E_ACCESSDENIED;
    try
    {
        ULONG n = m_pArchive->Read(buffer, count);
        if (read)
            *read = n;
        // Reaching the end is not a failure: 10 bytes asked with 4 left gives n = 4 and S_FALSE.
        return n == count ? S_OK : S_FALSE;
    }
    catch (CException* e)
    {
        e->Delete();
        return STG_E_READFAULT;
    }
}

HRESULT STDMETHODCALLTYPE CArchiveStream::Write(const void* buffer, ULONG count, ULONG* written)
{
    if (written)
        *written = 0;
    if (!m_pArchive->IsStoring())
        return STG_E_ACCESSDENIED;
    try
    {
        m_pArchive->Write(buffer, count);
        if (written)
            *written = count;
        return S_OK;
    }
    catch (CException* e)
    {
        e->Delete();
        return STG_E_WRITEFAULT;
    }
}

HRESULT STDMETHODCALLTYPE CArchiveStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    // Give the buffer back to the file first, so the file position is the
    // stream position.
    try
    {
        // A relative move depends on this: with 4096 bytes buffered and 100 read, the file stands
        // 3996 bytes past the stream position.
        m_pArchive->Flush();
        LONGLONG position = m_pArchive->GetFile()->Seek(move.QuadPart, origin);
        if (newPosition)
            newPosition->QuadPart = static_cast<ULONGLONG>(position);
        return S_OK;
    }
    catch (CException* e)
    {
        e->Delete();
        return STG_E_INVALIDFUNCTION;
    }
}

HRESULT STDMETHODCALLTYPE CArchiveStream::SetSize(ULARGE_INTEGER) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CArchiveStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CArchiveStream::Commit(DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CArchiveStream::Revert() { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CArchiveStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CArchiveStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CArchiveStream::Stat(STATSTG* stat, DWORD)
{
    if (stat == nullptr)
        return E_POINTER;
    // Zeroing leaves pwcsName null, so the caller has no name to free.
    ZeroMemory(stat, sizeof *stat);
    stat->type = STGTY_STREAM;
    try
    {
        stat->cbSize.QuadPart = m_pArchive->GetFile()->GetLength();
        return S_OK;
    }
    catch (CException* e)
    {
        e->Delete();
        return STG_E_ACCESSDENIED;
    }
}

HRESULT STDMETHODCALLTYPE CArchiveStream::Clone(IStream** copy)
{
    if (copy)
        *copy = nullptr;
    return E_NOTIMPL;
}
