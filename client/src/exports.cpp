// The exported calls of the library: thin shells over the connect path, the listener and the
// request exchange. Requests need no connection, only the server's common objects (they then
// carry client number 0).
#include "pl2dll.h"

#include "client_state.h"
#include "connect.h"
#include "error_text.h"
#include "exchange.h"
#include "listener.h"
#include "named_objects.h"
#include "pl_wire.h"
#include "registry_values.h"
#include "srw_guard.h"
#include "subscription.h"

#include <cstddef>
#include <cstring>

using namespace pl2;

// The callback is held from here on; after a connect that fails it is dropped again unless a
// listener (one that reports a loss yet) may still call it.
extern "C" int PL_API PL_Init(PL_NotifyCallback callback) {
    const std::uint32_t serial = setCallback(callback);
    const std::int32_t result = connect();
    if (result != 0) dropUnusedCallback(serial);
    return result;
}

extern "C" int PL_API PL_UnInit(void) {
    clearSubscription(); // the callback and the relay window: nothing is delivered from now on
    return disconnect();
}

extern "C" unsigned PL_API PL_DumpMessage(void) {
    return RegisterWindowMessageA(plwire::kRelayMessageName);
}

extern "C" int PL_API PL_SetDumpWnd(HWND window) {
    setRelayWindow(window, PL_DumpMessage());
    return simpleRequest(plwire::kCmdRelayWindow, window != nullptr ? 1 : 0);
}

extern "C" int PL_API PL_Refresh(void) {
    return simpleRequest(plwire::kCmdRefresh, 0);
}

extern "C" int PL_API PL_GetSvrVersion(void) {
    return simpleRequest(plwire::kCmdServerVersion, plwire::kInterfaceLevel);
}

// The listener is left running: it reports the server's loss once the server has gone.
extern "C" int PL_API PL_EndServer(void) {
    const std::int32_t result = simpleRequest(plwire::kCmdEndServer, 0);
    {
        plwin::SrwExclusiveGuard guard(stateLock);
        state.clientNo = 0;
    }
    return result == 0 ? 1 : 0;
}

extern "C" int PL_API PL_Restart(void) {
    return simpleRequest(plwire::kCmdRestart, 0) == 0 ? 1 : 0;
}

// Nothing in the system calls it; it answers the same value every time.
extern "C" int PL_API PL_Start(void) {
    return 1;
}

extern "C" int PL_API PL_AssertVersion001(void) {
    return PL_INTERFACE_LEVEL;
}

extern "C" int PL_API PL_GetErrStr(int code, char* text) {
    if (text == nullptr) return 0;
    char found[128];
    errorText(code, found);
    std::memcpy(text, found, std::strlen(found) + 1);
    return 0;
}

extern "C" int PL_API PL_GetErrStrW(int code, wchar_t* text) {
    if (text == nullptr) return 0;
    char found[128];
    errorText(code, found);
    if (MultiByteToWideChar(CP_ACP, 0, found, -1, text, 128) == 0) text[0] = L'\0';
    text[127] = L'\0';
    return 0;
}

// Applications hand these records over from any compiler: three pointer-sized fields, 12 bytes in
// the 32-bit library.
static_assert(offsetof(PL_RegEntry, name) == 0);
static_assert(offsetof(PL_RegEntry, buffer) == sizeof(void*));
static_assert(offsetof(PL_RegEntry, size) == 2 * sizeof(void*));
static_assert(sizeof(void*) != 4 || sizeof(PL_RegEntry) == 12);
static_assert(sizeof(PL_RegEntryW) == sizeof(PL_RegEntry));

extern "C" int PL_API PL_GetRegKeys(PL_RegEntry* entries, int count) {
    readRegistryValues(entries, count);
    return 0;
}

extern "C" int PL_API PL_GetRegKeysW(PL_RegEntryW* entries, int count) {
    readRegistryValuesW(entries, count);
    return 0;
}
