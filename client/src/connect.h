// The connect path: find the server (starting its service when its objects are missing),
// introduce this process with the hello record, open the per-client objects, start the listener;
// and the way back.
#pragma once

#include <cstdint>

namespace pl2 {

inline constexpr int kServiceWaitAttempts = 250;
inline constexpr unsigned long kServiceWaitStepMs = 20;

// The longest a connect can take: the service wait, the request mutex and the handshake's reply.
inline constexpr unsigned long kConnectBudgetMs =
    kServiceWaitAttempts * kServiceWaitStepMs + 10000 + 10000 + 1000;

// The connect path, shared: calls of several threads at once make one connection, and each gets
// its result. 0 when connected (also when already connected), else a negative result code.
[[nodiscard]] std::int32_t connect() noexcept;

// PL_UnInit's work after the callback and the relay window have been dropped: stops the
// listener, sends the disconnect when connected and not lost (else the result is kNotConnected),
// closes every handle of the state record. A connect that is still under way is told that it is
// no longer wanted: it undoes its connection itself when it ends, and leaves no listener.
[[nodiscard]] std::int32_t disconnect() noexcept;

// Starts the service and waits up to about 5 seconds for its objects.
void startServiceAndWait() noexcept;

} // namespace pl2
