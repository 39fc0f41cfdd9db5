// The exported calls of the library. Each is a thin shell over the request exchange; none needs
// a connection, only the server's common objects (the request then carries client number 0).
#include "pl2dll.h"

#include "client_state.h"
#include "exchange.h"
#include "pl_wire.h"

using namespace pl2;

extern "C" int PL_API PL_Refresh(void) { return simpleRequest(plwire::kCmdRefresh, 0); }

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
