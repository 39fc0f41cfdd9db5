// The answer to one request, by command code. Knows nothing of the request events, faults or
// threads: the request loop hands it the block it read and acts on what it returns.
#pragma once

#include "client_table.h"

#include "pl_wire.h"

#include <cstdint>
#include <map>

namespace plserver {

enum class AfterReply : std::uint8_t { kServeOn, kEndServer, kRestart };

struct HandledRequest {
    std::int32_t result = 0;
    AfterReply after = AfterReply::kServeOn;
};

class RequestHandler {
  public:
    explicit RequestHandler(ClientTable& clients) noexcept : clients_(clients) {}

    // Handles the request in `block` (clientNo, command, param, data) and may rewrite its data.
    // Leaves block.result alone: the loop writes it, after any forced result has been applied.
    HandledRequest handle(plwire::RequestBlock& block, std::int32_t version);

    [[nodiscard]] std::uint64_t refreshes() const noexcept { return refreshes_; }
    // The relay-window switch a client last asked for, 0 when it never did.
    [[nodiscard]] std::int32_t relayWindow(std::uint32_t clientNo) const;

  private:
    ClientTable& clients_;
    // Kept by number whether or not the client shook hands: tests send request 5 without one.
    std::map<std::uint32_t, std::int32_t> relayWindows_;
    std::uint64_t refreshes_ = 0;
};

} // namespace plserver
