// The connected clients: their numbers, objects and ticker state, and the handshake settings that
// make new ones. The request loop, the control channel and the alive ticker share it under a lock.
#pragma once

#include "client_modes.h"
#include "client_objects.h"
#include "hello_record.h"
#include "reference_server.h"

#include "pl_wire.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace plserver {

struct ClientSettings {
    bool localNames = false;
    bool verbose = false;
    std::uint32_t firstClient = kDefaultFirstClient;
    std::uint32_t level = plwire::kInterfaceLevel;
    std::uint8_t traceLevel = 0;
    std::uint32_t dropAfterMs = kDefaultDropAfterMs;
    bool reuseNumbersForTests = false; // a handshake answers a connected client's number again
};

// Why a control command on one client did nothing.
enum class ClientStatus : std::uint8_t { kOk, kNoClient, kNoEvent, kNoArea };

struct ClientPeek {
    std::uint32_t alive = 0;
    std::uint32_t heartbeat = 0;
    std::uint8_t traceLevel = 0;
    std::int32_t relayValue = 0;
    std::uint16_t relayWord = 0;
    std::uint32_t pending = 0; // slots not 0
};

class ClientTable {
  public:
    explicit ClientTable(const ClientSettings& settings) noexcept;
    ClientTable(const ClientTable&) = delete;
    ClientTable& operator=(const ClientTable&) = delete;

    // Request 0: checks the hello record in block.data, makes the client and writes the level
    // back into the record. Returns the request's result: the client number or an error result.
    std::int32_t handshake(plwire::RequestBlock& block);
    // Request 1: closes the client's objects; an unknown number is no error.
    void disconnect(std::uint32_t number) noexcept;
    // One step of the alive ticker: counts alive up and drops clients whose heartbeat stands.
    void tick(ULONGLONG now) noexcept;
    // Server stop or restart: alive = 0 for every client first, then everything closes.
    void closeAll() noexcept;

    // Control commands.
    [[nodiscard]] std::vector<std::uint32_t> numbers() const;
    [[nodiscard]] bool lastHello(LastHello& out) const;
    ClientStatus notify(std::uint32_t number, std::uint32_t slot, std::int32_t entry, bool signal);
    ClientStatus relay(std::uint32_t number, std::int32_t value, std::uint16_t word, bool signal);
    ClientStatus signal(std::uint32_t number);
    ClientStatus burst(std::uint32_t number, std::uint32_t count);
    ClientStatus setTraceLevel(std::uint32_t number, std::uint8_t level);
    ClientStatus setAlive(std::uint32_t number, AliveMode mode);
    ClientStatus peek(std::uint32_t number, ClientPeek& out);
    void setLevel(std::uint32_t level) noexcept;
    void setHandshakeFault(HandshakeFault fault) noexcept;
    // Back to the level of the command line and no handshake fault.
    void resetHandshake() noexcept;

  private:
    struct Client {
        std::uint32_t number = 0; // 0: the entry is free
        ClientObjects objects;
        bool aliveFrozen = false;
        std::uint32_t heartbeat = 0;
        ULONGLONG heartbeatSeenAt = 0; // when heartbeat last changed, or the handshake
    };

    Client* find(std::uint32_t number) noexcept;
    std::uint32_t takeNumber() noexcept;
    // Steps alive (unless frozen) and sets the client's event.
    void post(Client& client) noexcept;
    // Runs `action` on the client under the lock once it has what the action needs.
    template <typename Action>
    ClientStatus withClient(std::uint32_t number, bool needBlock, bool needEvent, Action action);

    const ClientSettings settings_;
    mutable std::mutex lock_;
    std::array<Client, kMaxClients> clients_;
    std::uint32_t nextNumber_;
    std::uint32_t level_;
    HandshakeFault fault_ = HandshakeFault::kNone;
    bool helloSeen_ = false;
    LastHello lastHello_;
};

} // namespace plserver
