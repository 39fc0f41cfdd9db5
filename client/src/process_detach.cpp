// Disconnecting when the library leaves its process.
#include "process_detach.h"

#include "client_state.h"
#include "connect.h"
#include "exchange.h"
#include "listener.h"
#include "pl_wire.h"
#include "srw_guard.h"

namespace pl2 {

// Both ways out take connectLock and stop the listener before disconnecting; the unload waits for
// the lock, while the exit gives up at once, since a thread that is already gone may still hold
// it.
void unloadDisconnect() noexcept {
    plwin::SrwExclusiveGuard guard(connectLock);
    stopListenerForUnload();
    (void)disconnect();
}

void processExitDisconnect() noexcept {
    if (!TryAcquireSRWLockExclusive(&connectLock)) return;
    stopListener();
    if (state.clientNo != 0 && state.listenerState != kServerLost)
        (void)simpleRequest(plwire::kCmdDisconnect, 0);
    ReleaseSRWLockExclusive(&connectLock);
}

} // namespace pl2
