// The client table. Fields of a notification block are read by the client's listener while the
// server writes them, so every access goes through atomic_ref and keeps the order it is written in.
#include "client_table.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace plserver {
namespace {

template <typename T> void put(T& field, T value) noexcept {
    std::atomic_ref<T>(field).store(value);
}

template <typename T> T get(T& field) noexcept {
    return std::atomic_ref<T>(field).load();
}

// Counters the peer reads as "still there" never pass through 0.
std::uint32_t nextNonZero(std::uint32_t value) noexcept {
    return value + 1 == 0 ? 1 : value + 1;
}

// Numbers of an earlier run may still be held by its clients, which would read the new
// clients' notifications: each run starts in another block of 65536 numbers, chosen by the
// second it starts in. Numbers stay positive as signed 32-bit results.
std::uint32_t firstNumberOfThisRun() noexcept {
    const auto seconds = static_cast<std::uint32_t>(GetTickCount64() / 1000);
    return (seconds % 0x7FFF) * 0x10000 + 1;
}

} // namespace

ClientTable::ClientTable(const ClientSettings& settings) noexcept
    : settings_(settings),
      nextNumber_(settings.firstClient == 0 ? firstNumberOfThisRun() : settings.firstClient),
      level_(settings.level) {}

ClientTable::Client* ClientTable::find(std::uint32_t number) noexcept {
    if (number == 0) return nullptr;
    for (Client& client : clients_) {
        if (client.number == number) return &client;
    }
    return nullptr;
}

std::uint32_t ClientTable::takeNumber() noexcept {
    // At most kMaxClients numbers are in use, so this ends within kMaxClients + 1 steps.
    std::uint32_t number = nextNumber_;
    while (find(number) != nullptr) number = nextNonZero(number);
    nextNumber_ = nextNonZero(number);
    return number;
}

std::int32_t ClientTable::handshake(plwire::RequestBlock& block) {
    plwire::HelloRecord hello;
    std::memcpy(&hello, block.data, sizeof hello);
    LastHello seen;
    if (!readHello(hello, seen)) return kResultBadHello;

    std::lock_guard guard(lock_);
    lastHello_ = std::move(seen);
    helloSeen_ = true;
    const auto free = std::find_if(clients_.begin(), clients_.end(),
                                   [](const Client& client) { return client.number == 0; });
    if (free == clients_.end()) return kResultTooManyClients;
    if (settings_.reuseNumbersForTests) {
        const auto holder = std::find_if(clients_.begin(), clients_.end(),
                                         [](const Client& client) { return client.number != 0; });
        if (holder != clients_.end()) {
            hello.level = level_;
            std::memcpy(block.data, &hello, sizeof hello);
            return static_cast<std::int32_t>(holder->number);
        }
    }

    std::uint32_t number = takeNumber();
    DWORD error = free->objects.create(number, settings_.localNames, fault_, settings_.traceLevel);
    for (std::uint32_t skipped = 0; error == ERROR_ALREADY_EXISTS && skipped < kMaxNumbersSkipped;
         ++skipped) {
        number = takeNumber();
        error = free->objects.create(number, settings_.localNames, fault_, settings_.traceLevel);
    }
    if (error != 0) {
        std::fprintf(stderr, "PLServer: cannot create the objects of client %u (error %lu)\n",
                     static_cast<unsigned>(number), static_cast<unsigned long>(error));
        return 0;
    }
    free->number = number;
    free->aliveFrozen = false;
    free->heartbeat = 0;
    free->heartbeatSeenAt = GetTickCount64();

    hello.level = level_;
    std::memcpy(block.data, &hello, sizeof hello);
    return static_cast<std::int32_t>(number);
}

void ClientTable::disconnect(std::uint32_t number) noexcept {
    std::lock_guard guard(lock_);
    if (Client* client = find(number)) {
        client->objects.close();
        client->number = 0;
    }
}

void ClientTable::tick(ULONGLONG now) noexcept {
    std::lock_guard guard(lock_);
    for (Client& client : clients_) {
        if (client.number == 0) continue;
        plwire::NotificationBlock* block = client.objects.block();
        if (block != nullptr) {
            if (!client.aliveFrozen) put(block->alive, nextNonZero(get(block->alive)));
            const std::uint32_t heartbeat = get(block->heartbeat);
            if (heartbeat != client.heartbeat) {
                client.heartbeat = heartbeat;
                client.heartbeatSeenAt = now;
                continue;
            }
        }
        // Without a block there is no heartbeat either: such a client goes the same way. `now`
        // was read before the lock, so a handshake in between can lie after it.
        if (now <= client.heartbeatSeenAt || now - client.heartbeatSeenAt < settings_.dropAfterMs)
            continue;
        if (settings_.verbose) {
            std::printf("client %u dropped: no heartbeat for %u ms\n",
                        static_cast<unsigned>(client.number),
                        static_cast<unsigned>(settings_.dropAfterMs));
            std::fflush(stdout);
        }
        // A listener that is only stuck learns from alive = 0 that it has lost the server.
        client.objects.announceLoss();
        client.objects.close();
        client.number = 0;
    }
}

void ClientTable::closeAll() noexcept {
    std::lock_guard guard(lock_);
    for (Client& client : clients_) {
        if (client.number != 0) client.objects.announceLoss();
    }
    for (Client& client : clients_) {
        client.objects.close();
        client.number = 0;
    }
}

std::vector<std::uint32_t> ClientTable::numbers() const {
    std::vector<std::uint32_t> out;
    {
        std::lock_guard guard(lock_);
        for (const Client& client : clients_) {
            if (client.number != 0) out.push_back(client.number);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool ClientTable::lastHello(LastHello& out) const {
    std::lock_guard guard(lock_);
    if (helloSeen_) out = lastHello_;
    return helloSeen_;
}

// A listener counts every wake-up without a change of alive as a silent cycle and gives the
// server up after 21 of them, so a server that signals faster than its alive ticker must step
// alive with each signal or a burst of notifications would look like a dead server.
void ClientTable::post(Client& client) noexcept {
    if (plwire::NotificationBlock* block = client.objects.block(); block && !client.aliveFrozen)
        put(block->alive, nextNonZero(get(block->alive)));
    client.objects.signal();
}

template <typename Action>
ClientStatus ClientTable::withClient(std::uint32_t number, bool needBlock, bool needEvent,
                                     Action action) {
    std::lock_guard guard(lock_);
    Client* client = find(number);
    if (client == nullptr) return ClientStatus::kNoClient;
    if (needBlock && client->objects.block() == nullptr) return ClientStatus::kNoArea;
    if (needEvent && !client->objects.hasEvent()) return ClientStatus::kNoEvent;
    action(*client);
    return ClientStatus::kOk;
}

ClientStatus ClientTable::notify(std::uint32_t number, std::uint32_t slot, std::int32_t entry,
                                 bool signal) {
    return withClient(number, true, signal, [&](Client& client) {
        put(client.objects.block()->slots[slot - 1], entry);
        if (signal) post(client);
    });
}

ClientStatus ClientTable::relay(std::uint32_t number, std::int32_t value, std::uint16_t word,
                                bool signal) {
    return withClient(number, true, signal, [&](Client& client) {
        // The listener takes relayValue as the sign that a message is complete.
        put(client.objects.block()->relayWord, word);
        put(client.objects.block()->relayValue, value);
        if (signal) post(client);
    });
}

ClientStatus ClientTable::signal(std::uint32_t number) {
    return withClient(number, false, true, [this](Client& client) { post(client); });
}

ClientStatus ClientTable::burst(std::uint32_t number, std::uint32_t count) {
    return withClient(number, true, true, [&](Client& client) {
        for (std::uint32_t i = 1; i <= count; ++i) {
            put(client.objects.block()->slots[i - 1], static_cast<std::int32_t>(i));
            post(client);
        }
    });
}

ClientStatus ClientTable::setTraceLevel(std::uint32_t number, std::uint8_t level) {
    return withClient(number, true, false, [&](Client& client) {
        put(client.objects.block()->clientTraceLevel, level);
    });
}

ClientStatus ClientTable::setAlive(std::uint32_t number, AliveMode mode) {
    return withClient(number, mode == AliveMode::kZero, false, [&](Client& client) {
        if (mode == AliveMode::kZero) put(client.objects.block()->alive, 0u);
        client.aliveFrozen = mode != AliveMode::kRun;
    });
}

ClientStatus ClientTable::peek(std::uint32_t number, ClientPeek& out) {
    return withClient(number, true, false, [&](Client& client) {
        plwire::NotificationBlock* block = client.objects.block();
        out.alive = get(block->alive);
        out.heartbeat = get(block->heartbeat);
        out.traceLevel = get(block->clientTraceLevel);
        out.relayValue = get(block->relayValue);
        out.relayWord = get(block->relayWord);
        out.pending = 0;
        for (std::int32_t& slot : block->slots) {
            if (get(slot) != 0) ++out.pending;
        }
    });
}

void ClientTable::setLevel(std::uint32_t level) noexcept {
    std::lock_guard guard(lock_);
    level_ = level;
}

void ClientTable::setHandshakeFault(HandshakeFault fault) noexcept {
    std::lock_guard guard(lock_);
    fault_ = fault;
}

void ClientTable::resetHandshake() noexcept {
    std::lock_guard guard(lock_);
    level_ = settings_.level;
    fault_ = HandshakeFault::kNone;
}

} // namespace plserver
