// Objects the library makes on the process heap for itself. The library is built without C++
// exceptions and without the runtime's allocation operators, whose exception machinery brings
// frame registration with a lock that no unload gives back; a failed allocation is a null
// pointer the caller handles.
#pragma once

#include <windows.h>

#include <new>

namespace pl2 {

template <typename T> [[nodiscard]] T* makeHeapObject() noexcept {
    void* memory = HeapAlloc(GetProcessHeap(), 0, sizeof(T));
    return memory != nullptr ? ::new (memory) T : nullptr;
}

template <typename T> void destroyHeapObject(T* object) noexcept {
    if (object == nullptr) return;
    object->~T();
    HeapFree(GetProcessHeap(), 0, object);
}

} // namespace pl2
