// Leaving the process.
#include "process_detach.h"

#include "client_state.h"
#include "exchange.h"
#include "named_objects.h"
#include "pl_wire.h"

namespace pl2 {

void unloadDetach() noexcept {
    closeAllAtUnload();
}

void processExitDetach() noexcept {
    if (!TryAcquireSRWLockShared(&stateLock)) return;
    const std::uint32_t clientNo = state.clientNo;
    ReleaseSRWLockShared(&stateLock);
    if (clientNo != 0 && state.listenerState != kServerLost)
        (void)postRequest(clientNo, plwire::kCmdDisconnect);
}

} // namespace pl2
