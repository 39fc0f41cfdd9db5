// A plug-in as a host program loads it: it loads PL2DLL.dll by name, connects with a callback of
// its own, and frees the library again, all from pluginConnect. The host then unloads the plug-in;
// a notification delivered into it afterwards would run code that is gone.
#include "support/export_name.h"

#include <windows.h>

namespace {

volatile LONG notifications = 0;

void __cdecl onNotification(int, int) {
    InterlockedIncrement(&notifications);
}

} // namespace

// The result of PL_Init, or -1 when the library or its export is missing.
extern "C" __declspec(dllexport) int pluginConnect() {
    HMODULE dll = LoadLibraryW(L"PL2DLL.dll");
    if (dll == nullptr) return -1;
    using Init = int(__stdcall*)(void(__cdecl*)(int, int));
    const auto init = reinterpret_cast<Init>(
        reinterpret_cast<void*>(GetProcAddress(dll, PL_EXPORT_NAME("PL_Init", 4))));
    const int result = init != nullptr ? init(&onNotification) : -1;
    FreeLibrary(dll);
    return result;
}
