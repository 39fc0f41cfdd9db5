// Windows libraries loaded when first needed instead of imported, so that a program pays for
// loading them only once it uses them: taken from the system folder alone (never from the
// program's folder or the current one, where a planted copy would be found first) and kept for
// the life of the process.
#pragma once

#include <windows.h>

namespace plwin {

// The system library of that file name, or null when it cannot be loaded.
[[nodiscard]] inline HMODULE loadSystemLibrary(const wchar_t* fileName) noexcept {
    return ::LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// Sets call to the library's export of that name, or to null when the library has none.
template <typename Call> void findCall(HMODULE library, const char* name, Call& call) noexcept {
    call = reinterpret_cast<Call>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
}

} // namespace plwin
