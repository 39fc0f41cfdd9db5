// A plug-in as a host program loads it: it loads PL2DLL.dll by name, connects with a callback of
// its own, and frees the library again, all from pluginConnect. The host then unloads the plug-in.
// Built twice for the same fixed address (lifecycle_plugin.dll and lifecycle_plugin_twin.dll), so
// that a second plug-in would take the first one's place if the first one really went.
#include "export_name.h"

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

// How many notifications this plug-in's callback has taken.
extern "C" __declspec(dllexport) long pluginNotifications() {
    return notifications;
}
