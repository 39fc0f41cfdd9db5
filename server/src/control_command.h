// One control line parsed into a record. Pure text handling with no Win32 in it, so it can be
// fed arbitrary bytes (a fuzzer, a unit test) without a server around it.
#pragma once

#include "client_modes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace plserver {

enum class ControlVerb : std::uint8_t {
    kPing,
    kDelay,  // command, amount = ms
    kResult, // command, amount = result
    kSilent, // command
    kCrash,  // command
    kClear,  // command
    kClearAll,
    kHold, // amount = ms
    kAbandon,
    kUp,      // amount = 0 or 1
    kVersion, // amount = version
    kCount,   // command
    kLast,
    kQuit,
    kUntouched, // command
    kHello,
    kClients,
    kNotify,         // client, amount = slot, value = entry, quiet
    kRelay,          // client, value, word, quiet
    kSignal,         // client
    kBurst,          // client, amount = count
    kTraceLevel,     // client, amount = level
    kAlive,          // client, alive
    kPeek,           // client
    kHandshakeLevel, // level
    kHandshakeFault, // handshakeFault
    kAliveRate,      // amount = ms
};

struct ControlCommand {
    ControlVerb verb = ControlVerb::kPing;
    std::uint32_t command = 0;
    std::int32_t amount = 0;
    std::uint32_t client = 0;
    std::int32_t value = 0;
    std::uint16_t word = 0;
    std::uint32_t level = 0;
    bool quiet = false; // notify and relay without setting the client event
    AliveMode alive = AliveMode::kRun;
    HandshakeFault handshakeFault = HandshakeFault::kNone;
};

// What goes back over the channel: "OK ..." or "ERR <reason>", without the '\n'.
struct ControlReply {
    std::string text;
    bool stopAfterReply = false; // "quit": the server stops once the reply is out
};

// Parses one line (without its '\n'; a trailing '\r' is tolerated). Returns null on success, or
// a short reason fit for an "ERR <reason>" reply; `out` is then not to be used.
const char* parseControlLine(std::string_view line, ControlCommand& out) noexcept;

} // namespace plserver
