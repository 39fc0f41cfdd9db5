// Whether the server's service is registered, asked of the service control manager on a thread
// of its own. The first connection to the manager costs more than the rest of the main routine
// up to the first connect, and nothing reads the answer before the event loop, so the main
// routine asks at its service step and collects the answer once it has connected. A manager that
// answers later than that is still heard: its answer counts whenever it comes.
#pragma once

#include <windows.h>

enum class ServiceAnswer : int { pending, registered, absent };

// Starts the question; without a thread the answer is asked for when it is awaited.
void startServiceProbe() noexcept;

// The answer (registered: the service could be opened for execution), waiting for it at most
// waitMs; pending while the manager has not answered yet.
[[nodiscard]] ServiceAnswer awaitServiceAnswer(DWORD waitMs) noexcept;
