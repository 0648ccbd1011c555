// A picture decoded by the OLE picture service, drawn centred over a
// placeholder control, which it hides.
#pragma once

#include "framework/CArchive.h"
#include "framework/CSize.h"
#include <ocidl.h>
#include <olectl.h>

class CDC;
class CWnd;
class CFile;

class COlePicture
{
public:
    COlePicture() = default;
    COlePicture(const COlePicture&) = delete;
    COlePicture& operator=(const COlePicture&) = delete;
    ~COlePicture() { Release(); }

    void Release();
    // A failed open is shown in a box owned by owner (may be null).
    BOOL LoadFromFile(const char* path, HWND owner);
    // Path = text of folderId followed by text of fileId.
    BOOL LoadFromStringPath(UINT folderId, UINT fileId, HWND owner);
    BOOL LoadFromCFile(CFile* file);
    BOOL LoadFromArchive(CArchive& archive);
    BOOL LoadFromStream(IStream* stream);
    // A resource of the type "IMAGE" of the program's resources.
    BOOL LoadFromResource(UINT resourceId);
    BOOL SaveToFile(const char* path);

    // In pixels of dc (of the screen when dc is null); (0, 0) when empty.
    CSize GetImageSize(CDC* dc) const;
    // An all-zero target means (0, 0) at the natural size.
    BOOL Render(CDC* dc, RECT target, LPCRECT bounds = nullptr) const;
    // The first call centres the picture over the placeholder and hides it;
    // later calls draw at the same place.
    BOOL RenderInPlaceholder(CDC* dc, CWnd* placeholder);

    BOOL IsEmpty() const { return m_picture == nullptr; }
    const RECT& GetPlacement() const { return m_placement; }

private:
    IPicture* m_picture = nullptr;
    RECT m_placement{0, 0, 0, 0};
};
