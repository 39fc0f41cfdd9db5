// Whether the server's service is registered, asked of the service control manager on a thread
// of its own. The first connection to the manager costs more than the rest of the main routine
// up to the first connect, and nothing reads the answer before the event loop, so the main
// routine asks at its service step and collects the answer once it has connected.
#pragma once

// Starts the question; without a thread the answer is asked for when it is awaited.
void startServiceProbe() noexcept;

// The answer (true: the service could be opened for execution), waiting for it at most a few
// seconds; a manager that does not answer in time counts as no service.
[[nodiscard]] bool awaitServiceRegistered() noexcept;
