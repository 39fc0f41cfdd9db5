// The notification listener: one thread per process that watches this client's notification
// area, hands notifications to the callback, relays server messages to a window and detects a
// server that has gone silent.
#pragma once

#include <cstdint>

namespace pl2 {

// How long a stop waits for the listener to end.
inline constexpr unsigned long kListenerStopWaitMs = 500;

// Starts the listener for the client objects now in the state record. A listener still running
// from an earlier connection is stopped first; one that cannot be stopped in time makes the start
// fail, so that never two run side by side. Returns 0 or kListenerNotStarted.
[[nodiscard]] std::int32_t startListener() noexcept;

// The stop handshake: asks the listener to end and waits for it a short while.
void stopListener() noexcept;
// The stop at an unload, under the loader lock: waits (bounded) until the listener has left the
// library's code, taking messages sent to this thread meanwhile, then ends it where it stands.
void stopListenerForUnload() noexcept;

} // namespace pl2
