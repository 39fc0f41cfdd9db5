// Running under the service control manager as the service named in pl_wire.h.
#pragma once

#include "options.h"

namespace plserver {

// Hands the process to the service control manager and returns when the service has stopped.
// Returns an exit code of reference_server.h.
int runAsService(const ServerOptions& options) noexcept;

} // namespace plserver
