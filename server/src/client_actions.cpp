// Client verbs on the client table. A client that lacks what a command needs (its event or its
// block, after a handshake fault) gets an ERR naming that, and nothing is written or set.
#include "client_actions.h"

#include "alive_ticker.h"
#include "client_table.h"

#include <cinttypes>
#include <cstdio>

namespace plserver {
namespace {

// Turns a parsed control command into one call on the client table or the ticker, and the outcome
// into a reply line. Verbs aimed at one client get back a ClientStatus, which becomes OK or an ERR
// naming the client's number; queries format the data they were given. The table does its own
// locking, so nothing here holds a lock.
std::string statusReply(ClientStatus status, std::uint32_t number) {
    char text[80];
    switch (status) {
    case ClientStatus::kOk:
        return "OK";
    case ClientStatus::kNoClient:
        std::snprintf(text, sizeof text, "ERR no client %" PRIu32, number);
        return text;
    case ClientStatus::kNoEvent:
        std::snprintf(text, sizeof text, "ERR client %" PRIu32 " has no event", number);
        return text;
    case ClientStatus::kNoArea:
        std::snprintf(text, sizeof text, "ERR client %" PRIu32 " has no notification block",
                      number);
        return text;
    }
    return "ERR";
}

// The numbers arrive as a sorted copy, so clients 7 and 3 give "OK 3 7" and an empty table gives a
// bare "OK".
std::string clientsReply(const ClientTable& clients) {
    std::string text = "OK";
    for (std::uint32_t number : clients.numbers()) {
        text.push_back(' ');
        text += std::to_string(number);
    }
    return text;
}

// The peek is filled only on kOk, so any other status must return before its fields are formatted.
std::string peekReply(ClientTable& clients, std::uint32_t number) {
    ClientPeek peek;
    const ClientStatus status = clients.peek(number, peek);
    if (status != ClientStatus::kOk) return statusReply(status, number);
    char text[160];
    std::snprintf(text, sizeof text,
                  "OK alive=%" PRIu32 " heartbeat=%" PRIu32 " trace=%u relay=%" PRId32
                  " word=%u pending=%" PRIu32,
                  peek.alive, peek.heartbeat, static_cast<unsigned>(peek.traceLevel),
                  peek.relayValue, static_cast<unsigned>(peek.relayWord), peek.pending);
    return text;
}

} // namespace

std::string runClientCommand(const ControlCommand& command, ClientTable& clients,
                             AliveTicker& ticker) {
    const std::uint32_t number = command.client;
    switch (command.verb) {
    case ControlVerb::kHello: {
        LastHello hello;
        if (!clients.lastHello(hello)) return "ERR no hello yet";
        return helloReply(hello);
    }
    case ControlVerb::kClients:
        return clientsReply(clients);
    case ControlVerb::kNotify:
        // The amount is the slot, counted from 1 because the table writes slots[slot - 1]. A quiet
        // command needs no client event: the entry is written but the listener is not woken.
        return statusReply(clients.notify(number, static_cast<std::uint32_t>(command.amount),
                                          command.value, !command.quiet),
                           number);
    case ControlVerb::kRelay:
        return statusReply(clients.relay(number, command.value, command.word, !command.quiet),
                           number);
    case ControlVerb::kSignal:
        return statusReply(clients.signal(number), number);
    case ControlVerb::kBurst:
        // A count of 3 writes 1, 2 and 3 into the first three slots and signals after each, so the
        // count must not exceed the number of slots.
        return statusReply(clients.burst(number, static_cast<std::uint32_t>(command.amount)),
                           number);
    case ControlVerb::kTraceLevel:
        return statusReply(clients.setTraceLevel(number, static_cast<std::uint8_t>(command.amount)),
                           number);
    case ControlVerb::kAlive:
        // Only kZero needs a notification block; freezing or running just changes the client's
        // flag.
        return statusReply(clients.setAlive(number, command.alive), number);
    case ControlVerb::kPeek:
        return peekReply(clients, number);
    case ControlVerb::kHandshakeLevel:
        // Applies to later handshakes, which copy the level into their answer; connected clients
        // are not told.
        clients.setLevel(command.level);
        return "OK";
    case ControlVerb::kHandshakeFault:
        clients.setHandshakeFault(command.handshakeFault);
        return "OK";
    case ControlVerb::kAliveRate:
        // Wakes the ticker, which starts a fresh wait with the new period.
        ticker.setPeriod(static_cast<std::uint32_t>(command.amount));
        return "OK";
    default:
        return "ERR not a client command";
    }
}

} // namespace plserver
