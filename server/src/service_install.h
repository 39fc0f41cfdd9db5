// Registering and removing the service with the service control manager.
#pragma once

#include "options.h"

namespace plserver {

// Creates the service, or reconfigures it when it exists, to run this program with --service and
// the given options. Prints a one-line result; returns an exit code of reference_server.h.
int installService(const ServerOptions& options) noexcept;
// Stops the service if it runs (bounded wait) and deletes it. Prints a one-line result.
int uninstallService() noexcept;

} // namespace plserver
