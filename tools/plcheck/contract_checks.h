// The server implementer's check: every clause of the server contract that a client can observe,
// beyond what --connect checks. Meant for a server that serves no one else: it makes several
// connections, and with --allow-end it ends the server.
#pragma once

#include "check_report.h"
#include "command_line.h"
#include "machine_checks.h"

namespace plcheck {

void checkContract(Report& report, const MachineState& state, const CheckOptions& options);

} // namespace plcheck
