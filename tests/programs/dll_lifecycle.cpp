// Helper process for the lifecycle tests: loads the real PL2DLL.dll by name, connects to the
// reference server whose control pipe it is given, and then unloads, exits, or calls back into
// the library from its callbacks and relay handler in one of several ways, as plug-in hosts and
// threaded applications do. Exit code 0 when everything it saw was right; other codes name the
// failed step (a crash shows as the exception's code).
#include "control_client.h"
#include "pl_wire.h"

#include "export_name.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Callback = void(__cdecl*)(int, int);
using Init = int(__stdcall*)(Callback);
using Plain = int(__stdcall*)();
using SetWindow = int(__stdcall*)(HWND);

std::wstring pipe;
HMODULE dll = nullptr;
Init init = nullptr;
Plain uninit = nullptr;
Plain dumpMessage = nullptr;
SetWindow setDumpWindow = nullptr;

// Set by the callbacks and the relay handler, waited for by the main thread.
HANDLE reached = nullptr;
HANDLE done = nullptr;
volatile LONG calls = 0;
volatile LONG callsAfterUnInit = 0;
volatile LONG unInitReturned = 0;
volatile LONG innerResult = 1;
CRITICAL_SECTION applicationLock;
// The listener thread as a callback saw it, so that the main thread can wait for its end: a
// listener that returned from the callback into an unloaded library dies with an access fault.
HANDLE listenerThread = nullptr;

void rememberListenerThread() {
    if (listenerThread == nullptr)
        listenerThread =
            OpenThread(SYNCHRONIZE | THREAD_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentThreadId());
}

// The listener has ended cleanly (exit code 0) within ms.
bool listenerEndedCleanly(DWORD ms) {
    DWORD code = 1;
    return listenerThread != nullptr && WaitForSingleObject(listenerThread, ms) == WAIT_OBJECT_0 &&
           GetExitCodeThread(listenerThread, &code) && code == 0;
}
UINT relayMessage = 0;

// FARPROC has no arguments; going through void* states that the real type is known here.
template <typename Function> Function exportOf(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

bool loadLibrary() {
    dll = LoadLibraryW(L"PL2DLL.dll");
    if (dll == nullptr) return false;
    init = exportOf<Init>(dll, PL_EXPORT_NAME("PL_Init", 4));
    uninit = exportOf<Plain>(dll, PL_EXPORT_NAME("PL_UnInit", 0));
    dumpMessage = exportOf<Plain>(dll, PL_EXPORT_NAME("PL_DumpMessage", 0));
    setDumpWindow = exportOf<SetWindow>(dll, PL_EXPORT_NAME("PL_SetDumpWnd", 4));
    return init && uninit && dumpMessage && setDumpWindow;
}

bool dllLoaded() {
    return GetModuleHandleW(L"PL2DLL.dll") != nullptr;
}

std::string control(const std::string& line) {
    char reply[256] = {};
    if (plserver::sendControlCommand(pipe.c_str(), line.c_str(), reply, sizeof reply, 5000) != 0)
        return "";
    return reply;
}

// The number of the one connected client, or "" when there is none or more than one.
std::string onlyClient() {
    const std::string line = control("clients");
    if (line.size() <= 3 || line.find(' ', 3) != std::string::npos) return "";
    return line.substr(3);
}

bool notify(const std::string& client, int slot) {
    return control("notify " + client + " " + std::to_string(slot) + " 1") == "OK";
}

// Waits (bounded) for the condition, taking this thread's messages meanwhile.
template <typename Condition> bool pumpUntil(Condition condition, DWORD ms) {
    const ULONGLONG until = GetTickCount64() + ms;
    while (!condition()) {
        if (GetTickCount64() >= until) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    return true;
}

DWORD elapsedSince(ULONGLONG start) {
    return static_cast<DWORD>(GetTickCount64() - start);
}

void __cdecl countingCallback(int, int) {
    InterlockedIncrement(&calls);
    if (unInitReturned) InterlockedIncrement(&callsAfterUnInit);
    SetEvent(reached);
}

// --- callbacks that call back into the library or hold the application up -----------------

void __cdecl unInitInCallback(int slot, int) {
    if (slot != 1) return;
    rememberListenerThread();
    innerResult = uninit();
    SetEvent(reached);
    Sleep(300); // the rest of the callback's work, while the application frees the library
}

void __cdecl reInitInLossCallback(int slot, int) {
    if (slot != 0) return;
    rememberListenerThread();
    SetEvent(reached);
    innerResult = init(&reInitInLossCallback);
    Sleep(300);
}

void __cdecl freeInCallback(int slot, int) {
    InterlockedIncrement(&calls);
    if (slot != 1) return;
    FreeLibrary(dll); // one of the application's two references
    SetEvent(reached);
    Sleep(300);
}

void __cdecl holdApplicationLock(int slot, int) {
    if (slot != 1) return;
    rememberListenerThread();
    EnterCriticalSection(&applicationLock);
    SetEvent(reached);
    Sleep(1500);
    LeaveCriticalSection(&applicationLock);
}

// serverUp of the request area: the server writes it again at its next alive step after the
// listener has cleared it.
bool serverUp() {
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, plwire::kRequestAreaName);
    if (mapping == nullptr) return false;
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    const bool up =
        view != nullptr && static_cast<const plwire::RequestBlock*>(view)->serverUp != 0;
    if (view != nullptr) UnmapViewOfFile(view);
    CloseHandle(mapping);
    return up;
}

void __cdecl reInitThenWait(int slot, int) {
    if (slot != 0) {
        countingCallback(slot, 0);
        return;
    }
    SetEvent(reached);
    for (int i = 0; i < 150 && !serverUp(); ++i) Sleep(20);
    innerResult = init(&reInitThenWait);
    SetEvent(done);
}

LRESULT CALLBACK relayWindowProcedure(HWND window, UINT message, WPARAM first, LPARAM second) {
    if (message == relayMessage && relayMessage != 0) {
        // The handler calls the library while the library's listener waits for it.
        const int reconnect = init(&countingCallback);
        const int disconnect = uninit();
        innerResult = reconnect == 0 && disconnect == 0 ? 0 : 1;
        SetEvent(done);
        return 0;
    }
    return DefWindowProcW(window, message, first, second);
}

HWND makeRelayWindow() {
    relayMessage = static_cast<UINT>(dumpMessage());
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = relayWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"LifecycleRelay";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, L"LifecycleRelay", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
}

// --- the modes ------------------------------------------------------------------------------

// The application's own order: PL_UnInit, then its last FreeLibrary unloads at once.
int freeAfterUnInit() {
    if (init(&countingCallback) != 0) return 10;
    if (uninit() != 0) return 11;
    FreeLibrary(dll);
    return dllLoaded() ? 12 : 0;
}

// A last FreeLibrary while connected keeps library and connection (and delivers) until the
// process ends; the test sees the server drop the client at the exit.
int freeConnected() {
    if (init(&countingCallback) != 0) return 10;
    const ULONGLONG start = GetTickCount64();
    FreeLibrary(dll);
    if (elapsedSince(start) > 1000) return 13;
    if (!dllLoaded()) return 14;
    const std::string client = onlyClient();
    if (client.empty() || !notify(client, 2)) return 15;
    return WaitForSingleObject(reached, 3000) == WAIT_OBJECT_0 ? 0 : 16;
}

int reconnect() { // connect, lose the server, connect again, disconnect
    if (init(&countingCallback) != 0) return 10;
    const std::string client = onlyClient();
    if (client.empty() || control("alive " + client + " zero") != "OK") return 21;
    if (WaitForSingleObject(reached, 5000) != WAIT_OBJECT_0) return 22;
    // The library marked the request area down; the server announces itself again.
    control("up 1");
    if (init(&countingCallback) != 0) return 23;
    return uninit() == 0 ? 0 : 24;
}

// The callback disconnects, and the application frees the library while the callback still runs.
int unInitInCallbackThenFree() {
    if (init(&unInitInCallback) != 0) return 10;
    if (!notify(onlyClient(), 1)) return 30;
    if (WaitForSingleObject(reached, 5000) != WAIT_OBJECT_0) return 31;
    if (innerResult != 0) return 32;
    FreeLibrary(dll);
    if (!listenerEndedCleanly(3000)) return 34;
    return pumpUntil([] { return !dllLoaded(); }, 3000) ? 0 : 33;
}

// The loss callback reconnects (the server is away: it fails), and the application frees the
// library while the callback still runs.
int reInitInLossCallbackThenFree() {
    if (init(&reInitInLossCallback) != 0) return 10;
    const std::string client = onlyClient();
    if (client.empty() || control("up 0") != "OK" || control("alive " + client + " zero") != "OK")
        return 40;
    if (WaitForSingleObject(reached, 5000) != WAIT_OBJECT_0) return 41;
    FreeLibrary(dll);
    if (!listenerEndedCleanly(10000)) return 44;
    if (!pumpUntil([] { return !dllLoaded(); }, 3000)) return 42;
    control("up 1");
    return innerResult < 0 ? 0 : 43;
}

// The application holds two references; the callback drops one, the main thread the other.
int freeInCallbackThenFree() {
    if (LoadLibraryW(L"PL2DLL.dll") != dll) return 50;
    if (init(&freeInCallback) != 0) return 10;
    const std::string client = onlyClient();
    if (!notify(client, 1)) return 51;
    if (WaitForSingleObject(reached, 5000) != WAIT_OBJECT_0) return 52;
    FreeLibrary(dll);
    // Still connected: the library stays and goes on delivering.
    const LONG before = calls;
    if (!notify(client, 2)) return 53;
    return pumpUntil([before] { return calls > before; }, 3000) ? 0 : 54;
}

// The listener is held in a relay message to this thread; FreeLibrary neither hangs nor takes
// the message; the handler that runs later reconnects and disconnects, and then the library goes.
int relayHandlerReconnects() {
    if (init(&countingCallback) != 0) return 10;
    HWND window = makeRelayWindow();
    if (window == nullptr || setDumpWindow(window) != 0) return 60;
    if (control("relay " + onlyClient() + " 5 6") != "OK") return 61;
    // The relay is sent to this thread, which does not take it until it pumps.
    const ULONGLONG start = GetTickCount64();
    FreeLibrary(dll);
    if (elapsedSince(start) > 1000) return 62;
    if (!dllLoaded()) return 63;
    if (!pumpUntil([] { return WaitForSingleObject(done, 0) == WAIT_OBJECT_0; }, 5000)) return 64;
    if (innerResult != 0) return 65;
    return pumpUntil([] { return !dllLoaded(); }, 3000) ? 0 : 66;
}

// A callback holds an application lock while the application frees the library: FreeLibrary
// returns at once and the lock is given back by the callback itself.
int callbackHoldsLock() {
    InitializeCriticalSection(&applicationLock);
    if (init(&holdApplicationLock) != 0) return 10;
    if (!notify(onlyClient(), 1)) return 70;
    if (WaitForSingleObject(reached, 5000) != WAIT_OBJECT_0) return 71;
    const ULONGLONG start = GetTickCount64();
    FreeLibrary(dll);
    if (elapsedSince(start) > 1000) return 72;
    const bool taken =
        pumpUntil([] { return TryEnterCriticalSection(&applicationLock) != 0; }, 5000);
    if (!taken) return 73;
    LeaveCriticalSection(&applicationLock);
    // Connected still: the listener goes on after the callback, and ends at the process's exit.
    return WaitForSingleObject(listenerThread, 0) == WAIT_TIMEOUT ? 0 : 74;
}

// The server reads requests but answers none: neither a FreeLibrary nor the exit may wait.
int freeWithSilentServer() {
    if (init(&countingCallback) != 0) return 10;
    if (control("silent 1") != "OK") return 80;
    const ULONGLONG start = GetTickCount64();
    FreeLibrary(dll);
    return elapsedSince(start) > 1000 ? 81 : 0;
}

int exitWithSilentServer() {
    if (init(&countingCallback) != 0) return 10;
    return control("silent 1") == "OK" ? 0 : 80;
}

// PL_UnInit while the loss callback's reconnect is under way: once PL_UnInit has returned no
// callback runs, and the reconnect leaves no client at the server.
int unInitRacesReconnect() {
    if (init(&reInitThenWait) != 0) return 10;
    const std::string client = onlyClient();
    const std::string handshakes = control("count 0");
    if (client.empty() || handshakes.empty() || control("delay 0 800") != "OK") return 90;
    if (control("alive " + client + " zero") != "OK") return 91;
    if (WaitForSingleObject(reached, 5000) != WAIT_OBJECT_0) return 92;
    // The reconnect's handshake has reached the server: the reconnect is under way.
    if (!pumpUntil([&] { return control("count 0") != handshakes; }, 5000)) return 93;
    uninit();
    unInitReturned = 1;
    if (WaitForSingleObject(done, 15000) != WAIT_OBJECT_0) return 94;
    if (innerResult == 0) return 95;
    // Only the client whose server was declared lost is left, for the server's drop rule.
    control("clear all");
    return control("clients") == "OK " + client && callsAfterUnInit == 0 ? 0 : 96;
}

// Open handles of this process, counted by probing values (the system's count answers 0 under
// Wine).
int openHandles() {
    int count = 0;
    for (ULONG_PTR value = 4; value < 0x20000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

int printHandleGrowth(const char* what, int before, int after) {
    std::printf("%s: %d handles before, %d after 50 cycles\n", what, before, after);
    return after - before > 2 ? 1 : 0;
}

// 50 cycles of load, connect, disconnect, unload; then 50 of load, connect, unload (the library
// stays loaded and connected from the first of them until the process ends).
int handleCycles() {
    FreeLibrary(dll); // loaded by main; counted from a process without the library
    auto cycle = [](bool disconnect) {
        if (!loadLibrary() || init(&countingCallback) != 0) return false;
        if (disconnect && uninit() != 0) return false;
        FreeLibrary(dll);
        return disconnect ? !dllLoaded() : dllLoaded();
    };
    if (!cycle(true)) return 100;
    int before = openHandles();
    for (int i = 0; i < 50; ++i)
        if (!cycle(true)) return 101;
    int failed = printHandleGrowth("load, connect, PL_UnInit, unload", before, openHandles());
    if (!cycle(false)) return 102;
    before = openHandles();
    for (int i = 0; i < 50; ++i)
        if (!cycle(false)) return 103;
    failed += printHandleGrowth("load, connect, unload", before, openHandles());
    std::printf("result %d\n", failed == 0 ? 0 : 104);
    return failed == 0 ? 0 : 104;
}

// The host holds the library; a plug-in connects with its own callback and is unloaded by the
// host, and another plug-in built for the same address is loaded next. Notifications still reach
// the first, which the library keeps loaded while it may call it, and never the code of the
// second, which would have taken its place.
int pluginAddressReuse() {
    HMODULE first = LoadLibraryW(L"lifecycle_plugin.dll");
    if (first == nullptr) return 110;
    using Connect = int (*)();
    using Count = long (*)();
    const auto connect = exportOf<Connect>(first, "pluginConnect");
    const auto firstCount = exportOf<Count>(first, "pluginNotifications");
    if (connect == nullptr || firstCount == nullptr || connect() != 0) return 111;
    FreeLibrary(first);
    const bool firstStayed = GetModuleHandleW(L"lifecycle_plugin.dll") == first;
    HMODULE second = LoadLibraryW(L"lifecycle_plugin_twin.dll");
    if (second == nullptr) return 113;
    const auto secondCount = exportOf<Count>(second, "pluginNotifications");
    if (secondCount == nullptr) return 114;

    const std::string client = onlyClient();
    for (int slot = 1; slot <= 3; ++slot)
        if (!notify(client, slot)) return 115;
    if (!firstStayed) // whatever the listener does now, it must not call the second plug-in
        return pumpUntil([secondCount] { return secondCount() > 0; }, 2000) ? 117 : 112;
    if (!pumpUntil([firstCount] { return firstCount() == 3; }, 3000)) return 116;
    return secondCount() == 0 ? 0 : 117;
}

// The library holds a plug-in's module only while it may call its callback: after a connect that
// failed, and after the listener has reported the server's loss, the host can unload it.
int pluginGoesWhenNothingCanCallIt() {
    using Connect = int (*)();
    using Count = long (*)();
    for (const bool failedConnect : {true, false}) {
        HMODULE plugin = LoadLibraryW(L"lifecycle_plugin.dll");
        if (plugin == nullptr) return 120;
        const auto connect = exportOf<Connect>(plugin, "pluginConnect");
        const auto count = exportOf<Count>(plugin, "pluginNotifications");
        if (connect == nullptr || count == nullptr) return 121;
        if (failedConnect) {
            if (control("handshake-level 2") != "OK" || connect() == 0) return 122;
            control("clear all");
        } else {
            if (connect() != 0) return 123;
            const std::string client = onlyClient();
            if (client.empty() || control("alive " + client + " zero") != "OK") return 124;
            // The plug-in counts the loss as its one notification.
            if (!pumpUntil([count] { return count() == 1; }, 5000)) return 125;
        }
        FreeLibrary(plugin);
        if (!pumpUntil([] { return GetModuleHandleW(L"lifecycle_plugin.dll") == nullptr; }, 3000))
            return failedConnect ? 126 : 127;
        control("up 1");
    }
    return 0;
}

struct Mode {
    const char* name;
    int (*run)();
};

constexpr Mode kModes[] = {
    {"free-after-uninit", freeAfterUnInit},
    {"exit-connected", [] { return init(&countingCallback) == 0 ? 0 : 10; }},
    {"free-connected", freeConnected},
    {"reconnect", reconnect},
    {"uninit-in-callback", unInitInCallbackThenFree},
    {"reinit-in-loss-callback", reInitInLossCallbackThenFree},
    {"free-in-callback", freeInCallbackThenFree},
    {"relay-handler-reconnects", relayHandlerReconnects},
    {"callback-holds-lock", callbackHoldsLock},
    {"free-silent-server", freeWithSilentServer},
    {"exit-silent-server", exitWithSilentServer},
    {"uninit-races-reconnect", unInitRacesReconnect},
    {"handle-cycles", handleCycles},
    {"plugin-address-reuse", pluginAddressReuse},
    {"plugin-goes-when-nothing-can-call-it", pluginGoesWhenNothingCanCallIt},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dll_lifecycle <mode> <control pipe>\n");
        return 2;
    }
    pipe.assign(argv[2], argv[2] + std::strlen(argv[2]));
    reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!loadLibrary()) return 3;
    for (const Mode& mode : kModes)
        if (std::strcmp(argv[1], mode.name) == 0) return mode.run();
    return 2;
}
