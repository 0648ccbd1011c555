/*
 * Finds message handlers by walking a chain of static maps from the object's own class down to
 * this root, whose map is empty. OnCmdMsg packs a command as WM_COMMAND and takes the same path.
 */
#include "framework/CCmdTarget.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, 0, nullptr } };
    // The null base getter ends the walk in DispatchToMap.
    static const AFX_MSGMAP messageMap = { nullptr, &entries[0] };
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

static bool EntryMatches(const AFX_MSGMAP_ENTRY& entry, UINT message, WPARAM wParam)
{
    if (entry.nMessage != message)
        return false;
    if (message != WM_COMMAND)
        return true;
    UINT code = HIWORD(wParam);
    UINT id = LOWORD(wParam);
    // Both ends of the range count: nID 100 with nLastID 105 matches ids 100 to 105, provided the
    // notification code is equal.
    return entry.nCode == code && LOWORD(entry.nID) <= id && id <= LOWORD(entry.nLastID);
}

BOOL CCmdTarget::DispatchToMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nMessage != 0; ++entry)
        {
            if (EntryMatches(*entry, message, wParam))
            {
                LRESULT r = entry->pfn(this, wParam, lParam);
                if (result)
                    *result = r;
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code)
{
    return DispatchToMap(WM_COMMAND, MAKEWPARAM(id, code), 0, nullptr);
}
