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

#include <cstring>

using namespace pl2;

namespace {

HMODULE moduleOf(PL_NotifyCallback callback) noexcept {
    HMODULE module = nullptr;
    if (callback != nullptr &&
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(callback)), &module))
        return module;
    return nullptr;
}

} // namespace

extern "C" int PL_API PL_Init(PL_NotifyCallback callback) {
    plwin::SrwExclusiveGuard guard(connectLock);
    state.callbackModule = moduleOf(callback);
    state.callback = callback;
    std::int32_t error = 0;
    connect(error);
    return error;
}

extern "C" int PL_API PL_UnInit(void) {
    plwin::SrwExclusiveGuard guard(connectLock);
    stopListener(); // also clears the relay window and the callback
    return disconnect();
}

extern "C" unsigned PL_API PL_DumpMessage(void) {
    return RegisterWindowMessageA(plwire::kRelayMessageName);
}

extern "C" int PL_API PL_SetDumpWnd(HWND window) {
    state.hRelayWnd = window;
    state.uRelayMsg = PL_DumpMessage();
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
    state.clientNo = 0;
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

extern "C" int PL_API PL_GetRegKeys(PL_RegEntry* entries, int count) {
    readRegistryValues(entries, count);
    return 0;
}

extern "C" int PL_API PL_GetRegKeysW(PL_RegEntryW* entries, int count) {
    readRegistryValuesW(entries, count);
    return 0;
}
