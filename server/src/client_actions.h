// The control commands of the per-client side: the handshake settings, the alive ticker's rate,
// and what the server writes into one client's notification block or signals to it.
#pragma once

#include "control_command.h"

#include <string>

namespace plserver {

class AliveTicker;
class ClientTable;

// The reply line ("OK ..." or "ERR <reason>") of a client verb of ControlVerb.
std::string runClientCommand(const ControlCommand& command, ClientTable& clients,
                             AliveTicker& ticker);

} // namespace plserver
