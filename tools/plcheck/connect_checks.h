// Checks that need a connection of plcheck's own: one handshake as a client makes it, the
// per-client objects, the alive counter, a refresh and the disconnect. A connection is the only
// state they change at the server, and it is ended before they return.
#pragma once

#include "check_report.h"
#include "machine_checks.h"

#include "unique_handle.h"

#include <cstdint>

namespace plcheck {

// One connection of plcheck's: the number the server gave and the objects opened for it.
struct Connection {
    std::uint32_t clientNo = 0;
    std::uint32_t level = 0;
    plwin::UniqueHandle event;
    plwin::UniqueHandle area;
    DWORD eventError = 0; // why the event could not be opened
};

// The handshake and what follows it, each with its line; then the disconnect.
void checkConnection(Report& report, const MachineState& state);

// A handshake as a client makes it; on a client number the connection holds it, the level and
// the per-client objects as they were at the answer.
[[nodiscard]] ExchangeResult shakeHands(const CommonObjects& common,
                                        Connection& connection) noexcept;

// One step of watching a connection's notification area: at most ms, shorter when the server
// sets the client's event (which it then finds reset again). The counter is read either way.
void waitStep(const Connection& connection, DWORD ms) noexcept;

// One line for a request's reply: ok with result and time, FAIL when late or missing; `what`
// names the request in the advice ("a refresh").
void reportRequest(Report& report, const char* clause, const char* what,
                   const ExchangeResult& reply);

} // namespace plcheck
