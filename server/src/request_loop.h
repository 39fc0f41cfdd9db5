// The request loop: waits for the request event, applies the faults set over the control
// channel, lets the handler answer and signals the reply.
#pragma once

namespace plserver {

class ServerRuntime;

// Serves until the runtime's stop event is set. Returns an exit code of reference_server.h.
int runRequestLoop(ServerRuntime& runtime) noexcept;

} // namespace plserver
