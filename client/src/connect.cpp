// The connect path and the service start.
#include "connect.h"

#include "client_state.h"
#include "exchange.h"
#include "hello.h"
#include "listener.h"
#include "named_objects.h"
#include "pl_wire.h"
#include "trace.h"

namespace pl2 {

// Reports nothing to its caller: whether the objects appeared shows in the exchange that connect
// tries next. After a successful start it sleeps before each look, up to kServiceWaitAttempts
// times.
void startServiceAndWait() noexcept {
    DWORD error = 0;
    {
        plwin::UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
        if (!manager) {
            error = GetLastError();
        } else {
            plwin::UniqueServiceHandle service(
                OpenServiceW(manager.get(), plwire::kServiceName, GENERIC_EXECUTE));
            // The error is read at once, before the closing of the service handles at the end of
            // the scope can change it.
            if (!service || !StartServiceW(service.get(), 0, nullptr)) error = GetLastError();
        }
    }
    if (error != 0) {
        // Also the path of a service that is running already: its objects are there to use.
        trace("no %s wg. %d", state.serverStartWord, static_cast<int>(error));
        return;
    }
    for (int attempt = 0; attempt < kServiceWaitAttempts; ++attempt) {
        Sleep(kServiceWaitStepMs);
        if (ensureCommon(0)) {
            trace("DLL:hdls ok at %d :%s", attempt, objectName(plwire::kRequestAreaName));
            return;
        }
    }
}

// Returns the client number, or 0 when not connected. errorOut is written only on failure, so its
// value means nothing after a nonzero return.
std::uint32_t connect(std::int32_t& errorOut) noexcept {
    bool reconnect = false;
    // After a loss the old handles belong to a server that is gone. closeAll must also leave
    // clientNo at 0, or the check below would return the old number without a new handshake.
    if (state.listenerState == kServerLost) {
        closeAll();
        reconnect = true;
    }
    if (state.clientNo != 0) return state.clientNo;

    trace("%s (%s)", reconnect ? "DLL32:reinit!!!" : "DLL32:init", moduleFileName);
    // The service is started only when both lookups fail.
    if (!ensureCommon(0) && !ensureCommon(1)) {
        state.listenerState = kListenerStopped;
        startServiceAndWait();
    }

    plwire::HelloRecord hello;
    fillHello(hello);
    // The same record is request and reply buffer, so hello.level below is read after the
    // exchange. The result is an error code when negative and the client number when positive: 7
    // leads to the event and the notification area named for client 7.
    const std::int32_t result =
        exchange(&hello, sizeof hello, &hello, sizeof hello, plwire::kCmdHandshake, 0);
    if (result < 0) {
        errorOut = result;
    } else if (hello.level < plwire::kInterfaceLevel || result == 0) {
        // A client number of 0 would name no client objects and read as "not connected":
        // the server does not speak this protocol.
        errorOut = kLevelTooLow;
    } else {
        const auto clientNo = static_cast<std::uint32_t>(result);
        state.hAppEvent.reset(
            OpenEventA(EVENT_ALL_ACCESS, FALSE,
                       ClientObjectName(plwire::kClientEventFormat, clientNo).c_str()));
        if (!state.hAppEvent) {
            trace("no %s wg. %d", state.clientEventWord, static_cast<int>(GetLastError()));
            errorOut = kClientEventMissing;
            return state.clientNo;
        }
        state.hAppError.reset(
            OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE,
                             ClientObjectName(plwire::kNotificationAreaFormat, clientNo).c_str()));
        if (!state.hAppError) {
            trace("no %s wg. %d", state.notificationAreaWord, static_cast<int>(GetLastError()));
            errorOut = kNotificationAreaMissing;
            return state.clientNo;
        }
        if (startListener() != 0) {
            errorOut = kListenerNotStarted;
            return state.clientNo;
        }
        // Set last, so a nonzero number means that the event, the area and the listener are all in
        // place; the failure returns above still give 0, and a later call tries again.
        state.clientNo = clientNo;
    }
    return state.clientNo;
}

// The request goes out before closeAll, which runs whatever the result. With no client number or
// after a server loss nothing is sent, but what is still held locally is closed all the same.
std::int32_t disconnect() noexcept {
    const std::int32_t result = state.clientNo == 0 || state.listenerState == kServerLost
                                    ? kNotConnected
                                    : simpleRequest(plwire::kCmdDisconnect, 0);
    closeAll();
    return result;
}

} // namespace pl2
