// Checking a client's hello record and keeping what it said, for the "hello" control command.
// Plain byte work with no Win32 in it: the record comes from another process and is not trusted.
#pragma once

#include "pl_wire.h"

#include <cstdint>
#include <string>

namespace plserver {

struct LastHello {
    std::uint32_t sessionId = 0;
    std::string userName;
    std::string accountName; // bytes as sent, without the terminator
    std::string digest;      // bytes as sent, without the terminator
};

// True when every string of the record ends inside its field; `out` then holds the record.
bool readHello(const plwire::HelloRecord& record, LastHello& out);

// "OK session=<n> user=<name> account=<hex> digest=<hex>", hex in lower case.
std::string helloReply(const LastHello& hello);

} // namespace plserver
