// Switches of the per-client side that both the control parser and the client table speak: how a
// handshake should go wrong, and what the alive ticker does to one client. Free of windows.h.
#pragma once

#include <cstdint>

namespace plserver {

// What a handshake leaves out while still answering with a client number.
enum class HandshakeFault : std::uint8_t {
    kNone,
    kNoEvent,   // no client event
    kNoArea,    // no notification area
    kSmallArea, // a notification area too small for the block
};

enum class AliveMode : std::uint8_t {
    kFreeze, // the ticker leaves alive as it is
    kZero,   // alive = 0, then as kFreeze: the client sees a server that has gone
    kRun,    // the ticker counts alive up again
};

} // namespace plserver
