// The connect path and the service start.
#include "connect.h"

#include "client_state.h"
#include "exchange.h"
#include "heap_object.h"
#include "hello.h"
#include "listener.h"
#include "named_objects.h"
#include "pl_wire.h"
#include "srw_guard.h"
#include "trace.h"

#include <windows.h>

#include <atomic>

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

namespace {

// The budget of the disconnect that undoes a connection nobody may use: the caller is waiting
// for its PL_Init, and the server drops a client that has no listener anyway.
constexpr std::uint8_t kUndoBudget = 1;

// One connect under way. Threads that meet it wait for its end and take its result; PL_UnInit
// marks it unwanted and detaches it, so that a later PL_Init starts anew.
struct ConnectTurn {
    plwin::UniqueHandle done;
    std::int32_t result = 0;
    bool wanted = true; // under stateLock
    std::atomic<long> references{1};
};

ConnectTurn* turnUnderWay = nullptr; // under stateLock

void releaseTurn(ConnectTurn* turn) noexcept {
    if (turn->references.fetch_sub(1, std::memory_order_acq_rel) == 1) destroyHeapObject(turn);
}

void undoConnection(std::uint32_t clientNo) noexcept {
    Requester requester;
    requester.clientNo = clientNo;
    (void)exchangeAs(requester, nullptr, 0, nullptr, 0, plwire::kCmdDisconnect, 0, kUndoBudget);
}

// The connect path proper. Every failure after the handshake hands the client number back, so
// the server keeps no client that nobody listens for.
std::int32_t runConnect(const ConnectTurn& turn) noexcept {
    const bool reconnect = state.listenerState == kServerLost;
    if (reconnect) closeAll();

    trace("%s (%s)", reconnect ? "DLL32:reinit!!!" : "DLL32:init", moduleFileName);
    if (!ensureCommon(0) && !ensureCommon(1)) {
        state.listenerState = kListenerStopped;
        startServiceAndWait();
    }

    plwire::HelloRecord hello;
    fillHello(hello);
    const Requester newcomer;
    const std::int32_t result =
        exchangeAs(newcomer, &hello, sizeof hello, &hello, sizeof hello, plwire::kCmdHandshake, 0,
                   replyBudget(plwire::kCmdHandshake));
    if (result < 0) return result;
    // A client number of 0 would name no client objects and read as "not connected":
    // the server does not speak this protocol.
    if (result == 0) return kLevelTooLow;
    const auto clientNo = static_cast<std::uint32_t>(result);
    if (hello.level < plwire::kInterfaceLevel) {
        undoConnection(clientNo);
        return kLevelTooLow;
    }

    plwin::UniqueHandle event(OpenEventA(
        EVENT_ALL_ACCESS, FALSE, ClientObjectName(plwire::kClientEventFormat, clientNo).c_str()));
    if (!event) {
        trace("no %s wg. %d", state.clientEventWord, static_cast<int>(GetLastError()));
        undoConnection(clientNo);
        return kClientEventMissing;
    }
    plwin::UniqueHandle area(
        OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE,
                         ClientObjectName(plwire::kNotificationAreaFormat, clientNo).c_str()));
    if (!area) {
        trace("no %s wg. %d", state.notificationAreaWord, static_cast<int>(GetLastError()));
        undoConnection(clientNo);
        return kNotificationAreaMissing;
    }
    PreparedListener listener = [&] {
        const CommonHandlesCopy common;
        return prepareListener(event.get(), area.get(), common.map.get());
    }();

    bool wanted = false;
    bool started = false;
    plwin::UniqueHandle previous;
    if (listener.ready()) {
        plwin::SrwExclusiveGuard guard(stateLock);
        wanted = turn.wanted;
        if (wanted) {
            if (plwin::UniqueHandle thread = startListener(listener)) {
                // The listener of an earlier connection (after an end of the server, say) may
                // no longer deliver; woken, it leaves at once.
                previous = std::move(state.hListener);
                if (state.hAppEvent) SetEvent(state.hAppEvent.get());
                state.hListener = std::move(thread);
                state.hAppEvent = std::move(event);
                state.hAppError = std::move(area);
                state.clientNo = clientNo;
                started = true;
            }
        }
    }
    if (started) {
        // A short wait for its end, so that the old one is gone when PL_Init returns; one that
        // is inside a callback (or is this very thread) ends when the call returns.
        if (previous && GetThreadId(previous.get()) != GetCurrentThreadId())
            WaitForSingleObject(previous.get(), kListenerStopWaitMs);
        return 0;
    }
    undoConnection(clientNo);
    return !listener.ready() || wanted ? kListenerNotStarted : kNotConnected;
}

} // namespace

std::int32_t connect() noexcept {
    ConnectTurn* turn = nullptr;
    bool joined = false;
    {
        plwin::SrwExclusiveGuard guard(stateLock);
        if (state.clientNo != 0 && state.listenerState != kServerLost) return 0;
        if (turnUnderWay != nullptr) {
            turn = turnUnderWay;
            turn->references.fetch_add(1, std::memory_order_relaxed);
            joined = true;
        } else {
            turn = makeHeapObject<ConnectTurn>();
            if (turn == nullptr) return kListenerNotStarted;
            turn->done.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            if (!turn->done) {
                destroyHeapObject(turn);
                return kListenerNotStarted;
            }
            turnUnderWay = turn;
        }
    }
    std::int32_t result;
    if (joined) {
        result = WaitForSingleObject(turn->done.get(), kConnectBudgetMs) == WAIT_OBJECT_0
                     ? turn->result
                     : kNoReply;
    } else {
        result = runConnect(*turn);
        {
            plwin::SrwExclusiveGuard guard(stateLock);
            if (turnUnderWay == turn) turnUnderWay = nullptr;
            turn->result = result;
        }
        SetEvent(turn->done.get());
    }
    releaseTurn(turn);
    return result;
}

std::int32_t disconnect() noexcept {
    {
        plwin::SrwExclusiveGuard guard(stateLock);
        if (turnUnderWay != nullptr) {
            turnUnderWay->wanted = false;
            turnUnderWay = nullptr;
        }
    }
    stopListener();
    const Requester requester = currentRequester();
    {
        plwin::SrwExclusiveGuard guard(stateLock);
        state.clientNo = 0; // one disconnect per connection, also when two threads meet here
    }
    const std::int32_t result =
        requester.clientNo == 0 || state.listenerState == kServerLost
            ? kNotConnected
            : exchangeAs(requester, nullptr, 0, nullptr, 0, plwire::kCmdDisconnect, 0,
                         replyBudget(plwire::kCmdDisconnect));
    closeAll();
    return result;
}

} // namespace pl2
