// Helper process for the lifecycle tests: loads the real PL2DLL.dll by name, connects to the
// reference server whose control pipe it is given, and unloads or exits in one of several ways.
// Exit code 0 when everything it saw was right; other codes name the failed step.
#include "control_client.h"

#include "support/export_name.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Init = int(__stdcall*)(void(__cdecl*)(int, int));
using Plain = int(__stdcall*)();
using SetWindow = int(__stdcall*)(HWND);

UINT relayMessage = 0;
HANDLE lost = nullptr;

void __cdecl onNotification(int slot, int) {
    if (slot == 0) SetEvent(lost);
}
bool relayArrived = false;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM first, LPARAM second) {
    if (message == relayMessage && relayMessage != 0) {
        relayArrived = first == 5 && second == 6;
        return 0;
    }
    return DefWindowProcW(window, message, first, second);
}

// FARPROC has no arguments; going through void* states that the real type is known here.
template <typename Function> Function exportOf(HMODULE dll, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

bool dllLoaded() {
    return GetModuleHandleW(L"PL2DLL.dll") != nullptr;
}

// The number of the one connected client, or "" when there is none or more than one.
std::string onlyClient(const std::wstring& pipe) {
    char reply[256];
    if (plserver::sendControlCommand(pipe.c_str(), "clients", reply, sizeof reply, 5000) != 0)
        return "";
    const std::string line = reply;
    if (line.size() <= 3 || line.find(' ', 3) != std::string::npos) return "";
    return line.substr(3);
}

// A plug-in connects with its own callback and is unloaded; notifications follow. With
// "plugin-host-holds" the host has loaded the library itself, so it stays connected without the
// plug-in; otherwise the plug-in's FreeLibrary was the last one and disconnected.
int runPlugin(const std::wstring& pipe, const std::string& mode) {
    const bool hostHolds = mode == "plugin-host-holds";
    HMODULE dll = hostHolds ? LoadLibraryW(L"PL2DLL.dll") : nullptr;
    if (hostHolds && dll == nullptr) return 30;
    HMODULE plugin = LoadLibraryW(L"lifecycle_plugin.dll");
    if (plugin == nullptr) return 31;
    using Connect = int (*)();
    const auto connect =
        reinterpret_cast<Connect>(reinterpret_cast<void*>(GetProcAddress(plugin, "pluginConnect")));
    if (connect == nullptr || connect() != 0) return 32;
    if (dllLoaded() != hostHolds) return 33;
    FreeLibrary(plugin);
    if (GetModuleHandleW(L"lifecycle_plugin.dll") != nullptr) return 34;

    const std::string client = onlyClient(pipe);
    if (hostHolds != !client.empty()) return 35;
    if (hostHolds) {
        char reply[256];
        for (int slot = 1; slot <= 3; ++slot) {
            const std::string line = "notify " + client + " " + std::to_string(slot) + " 1";
            plserver::sendControlCommand(pipe.c_str(), line.c_str(), reply, sizeof reply, 5000);
        }
        Sleep(1500); // a delivery into the unloaded plug-in would have crashed this process
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dll_lifecycle <mode> <control pipe>\n");
        return 2;
    }
    const std::string mode = argv[1];
    std::wstring pipe(argv[2], argv[2] + std::strlen(argv[2]));

    if (mode == "plugin" || mode == "plugin-host-holds") return runPlugin(pipe, mode);

    HMODULE dll = LoadLibraryW(L"PL2DLL.dll");
    if (dll == nullptr) return 3;
    const auto init = exportOf<Init>(dll, PL_EXPORT_NAME("PL_Init", 4));
    const auto uninit = exportOf<Plain>(dll, PL_EXPORT_NAME("PL_UnInit", 0));
    const auto dumpMessage = exportOf<Plain>(dll, PL_EXPORT_NAME("PL_DumpMessage", 0));
    const auto setDumpWindow = exportOf<SetWindow>(dll, PL_EXPORT_NAME("PL_SetDumpWnd", 4));
    if (!init || !uninit || !dumpMessage || !setDumpWindow) return 4;
    lost = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (init(&onNotification) != 0) return 10;

    if (mode == "free-after-uninit") {
        if (uninit() != 0) return 11;
        FreeLibrary(dll);
        return dllLoaded() ? 12 : 0;
    }
    if (mode == "exit-connected") return 0; // the library disconnects as the process ends
    if (mode == "free-connected") {
        FreeLibrary(dll); // the last reference: the library disconnects and goes
        if (dllLoaded()) return 13;
        // The server has let the client go while this process still runs.
        for (int i = 0; i < 10 && !onlyClient(pipe).empty(); ++i) Sleep(100);
        return onlyClient(pipe).empty() ? 0 : 14;
    }
    if (mode == "reconnect") { // connect, lose the server, connect again, disconnect
        char reply[256];
        if (plserver::sendControlCommand(pipe.c_str(), "clients", reply, sizeof reply, 5000) != 0)
            return 21;
        const std::string line = std::string("alive ") + (reply + 3) + " zero";
        plserver::sendControlCommand(pipe.c_str(), line.c_str(), reply, sizeof reply, 5000);
        if (WaitForSingleObject(lost, 5000) != WAIT_OBJECT_0) return 22;
        // The library marked the request area down; the server announces itself again.
        plserver::sendControlCommand(pipe.c_str(), "up 1", reply, sizeof reply, 5000);
        if (init(&onNotification) != 0) return 23;
        return uninit() == 0 ? 0 : 24;
    }
    if (mode == "relay-blocked") {
        relayMessage = static_cast<UINT>(dumpMessage());
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"LifecycleRelay";
        RegisterClassW(&windowClass);
        HWND window = CreateWindowExW(0, L"LifecycleRelay", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                      nullptr, windowClass.hInstance, nullptr);
        if (window == nullptr || setDumpWindow(window) != 0) return 14;

        char reply[256];
        if (plserver::sendControlCommand(pipe.c_str(), "clients", reply, sizeof reply, 5000) != 0)
            return 15;
        const std::string line = std::string("relay ") + (reply + 3) + " 5 6";
        if (plserver::sendControlCommand(pipe.c_str(), line.c_str(), reply, sizeof reply, 5000) !=
                0 ||
            std::strcmp(reply, "OK") != 0)
            return 16;
        Sleep(800); // the listener now waits inside the relay message for this thread

        if (uninit() != 0) return 17;
        // The unload takes the message the listener is stuck in, so the listener gets out of
        // the library's code before the library goes.
        FreeLibrary(dll);
        if (!relayArrived) return 19;
        return dllLoaded() ? 20 : 0;
    }
    return 2;
}
