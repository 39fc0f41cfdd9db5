// The connect path: find the server (starting its service when its objects are missing),
// introduce this process with the hello record, open the per-client objects, start the listener;
// and the way back.
#pragma once

#include <cstdint>

namespace pl2 {

inline constexpr int kServiceWaitAttempts = 250;
inline constexpr unsigned long kServiceWaitStepMs = 20;

// Returns the client number after the path, 0 when not connected; errorOut (initialised to 0 by
// the caller) receives the failure's result code.
std::uint32_t connect(std::int32_t& errorOut) noexcept;

// Sends the disconnect request when connected and not lost (else the result is kNotConnected),
// then closes every handle of the state record. The listener has been stopped before.
std::int32_t disconnect() noexcept;

// Starts the service and waits up to about 5 seconds for its objects.
void startServiceAndWait() noexcept;

} // namespace pl2
