// Owner of one GDI object handle. The object deletes its handle when it is
// destroyed unless the handle was detached. Every attached handle is entered
// in a handle map, so FromHandle leads from a handle back to the object that
// owns it; for a handle nobody attached, FromHandle gives a temporary wrapper
// that the library keeps and never lets delete the handle.
#pragma once

#include <windows.h>
#include <typeinfo>

class CGdiObject
{
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject();

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // Takes the handle over; FALSE (and nothing changes) when it is null or the
    // object already holds one.
    BOOL Attach(HGDIOBJ handle);
    // Gives the handle up without deleting it.
    HGDIOBJ Detach();
    // Deletes the handle; FALSE when there is none.
    BOOL DeleteObject();
    int GetObject(int size, void* buffer) const { return ::GetObject(m_hObject, size, buffer); }
    BOOL CreateStockObject(int index);

    // The object that owns the handle, or a temporary wrapper; null for null.
    static CGdiObject* FromHandle(HGDIOBJ handle);
    // Only an object that attached the handle, else null.
    static CGdiObject* FromHandlePermanent(HGDIOBJ handle);

    HGDIOBJ m_hObject = nullptr;

protected:
    // A temporary wrapper of the right class for a handle nobody attached.
    template <class T> static T* FromHandleAs(HGDIOBJ handle);
    static void KeepTemporary(CGdiObject* wrapper);
    static CGdiObject* FindTemporary(HGDIOBJ handle, const std::type_info& type);

private:
    bool m_temporary = false;
};

template <class T> T* CGdiObject::FromHandleAs(HGDIOBJ handle)
{
    if (handle == nullptr)
        return nullptr;
    if (T* owner = dynamic_cast<T*>(FromHandlePermanent(handle)))
        return owner;
    if (CGdiObject* kept = FindTemporary(handle, typeid(T)))
        return static_cast<T*>(kept);
    T* wrapper = new T;
    wrapper->m_hObject = handle;
    KeepTemporary(wrapper);
    return wrapper;
}
