// Connection to the server through the client library and the way back after its loss: the
// library reports the loss with a relay message of first value 0, which starts a 2-second thread
// timer; each tick wakes the event loop, whose handler tries to connect until it succeeds. Those
// automatic attempts connect only to a server that is up: the library's connect path would start
// the service, and only the user's own commands (refresh, start as service) may do that.
#include "util_state.h"

#include "events.h"
#include "pl2dll.h"
#include "server_presence.h"

namespace {

constexpr UINT kReconnectPeriodMs = 2000;

void CALLBACK onReconnectTimer(HWND, UINT, UINT_PTR, DWORD) {
    PostPointerEvent();
}

} // namespace

int32_t connectServer() noexcept {
    const int init = PL_Init(onNotification);
    utilTrace("PL_Init = %d", init);
    if (init != 0) {
        noteConnection(init);
        return init;
    }
    utilState().stoppedByUser = false;
    const int dump = PL_SetDumpWnd(mainWindow());
    utilTrace("PL_SetDump = %d", dump);
    noteConnection(dump);
    return dump;
}

// Runs on the library's listener thread, which touches none of the utility's state: slot 0, the
// server's loss, is only posted to the main window and handled there. A server that died or was
// killed sends no relay message of its own, so this post is what starts the reconnect timer.
void onNotification(int slot, int) {
    if (slot != 0) return;
    if (const HWND window = utilState().frame) PostMessageW(window, kServerLostMessage, 0, 0);
}

// The loss on the user-interface thread: the start-as-service command is checked again at the
// next menu update. After the user's own stop command the server is meant to stay away: no
// reconnecting then, until the user connects or starts it.
LRESULT onServerLost(ScreenWindow*, UINT, WPARAM, LPARAM) {
    UtilState& state = utilState();
    state.serviceState = state.serviceInstalled;
    noteLoss();
    if (!state.stoppedByUser) startReconnectTimer();
    return 1;
}

LRESULT onRelayMessage(ScreenWindow*, UINT, WPARAM first, LPARAM) {
    if (first != 0) return 1;
    noteLoss();
    if (!utilState().stoppedByUser) startReconnectTimer();
    return 1;
}

// A loss reported while the timer already runs leaves that timer running: one timer, one id.
void startReconnectTimer() noexcept {
    UtilState& state = utilState();
    if (state.reconnectTimer) return;
    state.reconnectAttempts = 0;
    state.reconnectTimer = SetTimer(nullptr, 0, kReconnectPeriodMs, onReconnectTimer);
    showState();
}

void reconnectStep() noexcept {
    UtilState& state = utilState();
    if (!state.reconnectTimer) return;
    if (!serverIsUp() || connectServer() != 0) {
        utilTrace("PLUTIL: reconnect failed");
        ++state.reconnectAttempts;
        showState();
        return;
    }
    KillTimer(nullptr, state.reconnectTimer);
    state.reconnectTimer = 0;
    utilTrace("PLUTIL: reconnected successfully");
    showState();
}
