#include "framework/CGdiObject.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
// The program has one thread; the maps take no lock.
std::unordered_map<HGDIOBJ, CGdiObject*>& PermanentMap()
{
    static std::unordered_map<HGDIOBJ, CGdiObject*> map;
    return map;
}

// Wrappers of handles nobody attached: one per handle value and class, kept
// for the program's life, so a pointer that FromHandle gave out never dangles.
std::unordered_map<HGDIOBJ, std::vector<std::unique_ptr<CGdiObject>>>& TemporaryMap()
{
    static std::unordered_map<HGDIOBJ, std::vector<std::unique_ptr<CGdiObject>>> map;
    return map;
}
}

CGdiObject::~CGdiObject()
{
    if (m_temporary)
        return;
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ handle)
{
    if (handle == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = handle;
    PermanentMap()[handle] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ handle = m_hObject;
    if (handle && !m_temporary)
    {
        auto& map = PermanentMap();
        auto it = map.find(handle);
        if (it != map.end() && it->second == this)
            map.erase(it);
    }
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr || m_temporary)
        return FALSE;
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index)
{
    // Stock objects are never deleted, so they are wrapped without owning.
    HGDIOBJ stock = ::GetStockObject(index);
    if (stock == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = stock;
    m_temporary = true;
    return TRUE;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle)
{
    return FromHandleAs<CGdiObject>(handle);
}

CGdiObject* CGdiObject::FromHandlePermanent(HGDIOBJ handle)
{
    auto& map = PermanentMap();
    auto it = map.find(handle);
    return it == map.end() ? nullptr : it->second;
}

void CGdiObject::KeepTemporary(CGdiObject* wrapper)
{
    wrapper->m_temporary = true;
    TemporaryMap()[wrapper->m_hObject].emplace_back(wrapper);
}

CGdiObject* CGdiObject::FindTemporary(HGDIOBJ handle, const std::type_info& type)
{
    auto& map = TemporaryMap();
    auto it = map.find(handle);
    if (it == map.end())
        return nullptr;
    for (auto& wrapper : it->second)
    {
        if (typeid(*wrapper) == type)
            return wrapper.get();
    }
    return nullptr;
}
