// Control commands acting on the runtime. Faults only change what the request loop reads from the
// shared record; the mutex faults and "up" touch the live objects, which may be closed mid-restart.
#include "control_actions.h"

#include "client_actions.h"
#include "server_runtime.h"

#include <cinttypes>
#include <cstdio>

namespace plserver {
namespace {

// Runs one control line and builds its reply. parseControlLine fills a ControlCommand or gives a
// reason, and a reason becomes an ERR reply before the runtime is touched. The switch then passes
// the command to the request book, the mutex faults, the server state or, through
// runClientCommand, the client table and ticker. Cases that break share the plain OK at the end,
// while failures and answers with data return from inside the switch.
std::string errorReply(const char* what, DWORD error) {
    char text[96];
    std::snprintf(text, sizeof text, "ERR %s (error %lu)", what, static_cast<unsigned long>(error));
    return text;
}

} // namespace

ControlReply runControlLine(std::string_view line, ServerRuntime& runtime) {
    ControlCommand command;
    if (const char* reason = parseControlLine(line, command)) {
        return {std::string("ERR ") + reason, false};
    }

    RequestBook& book = runtime.book();
    char text[96];
    switch (command.verb) {
    case ControlVerb::kPing:
        break;
    case ControlVerb::kDelay:
        // The parser admits 0 to 2147483647 here, so the cast to unsigned cannot turn a negative
        // number into a huge delay.
        book.setDelay(command.command, static_cast<std::uint32_t>(command.amount));
        break;
    case ControlVerb::kResult:
        book.setResult(command.command, command.amount);
        break;
    case ControlVerb::kSilent:
        book.setSilent(command.command);
        break;
    case ControlVerb::kCrash:
        book.setCrash(command.command);
        break;
    case ControlVerb::kUntouched:
        book.setUntouched(command.command);
        break;
    case ControlVerb::kClear:
        book.clear(command.command);
        break;
    case ControlVerb::kClearAll:
        book.clearAll();
        // The handshake level and fault are kept in the client table, so clearing the book alone
        // would leave them in force for the next handshake.
        runtime.clients().resetHandshake();
        break;
    case ControlVerb::kHold:
        // Zero means success. Error 5, for example, is answered as "ERR request mutex not obtained
        // (error 5)".
        if (const DWORD error = runtime.mutexFaults().hold(runtime.mutexName(),
                                                           static_cast<DWORD>(command.amount))) {
            return {errorReply("request mutex not obtained", error), false};
        }
        break;
    case ControlVerb::kAbandon:
        if (const DWORD error = runtime.mutexFaults().abandon(runtime.mutexName())) {
            return {errorReply("request mutex not obtained", error), false};
        }
        break;
    case ControlVerb::kUp:
        if (!runtime.setServerUp(static_cast<std::uint32_t>(command.amount))) {
            return {"ERR request area is closed", false};
        }
        break;
    case ControlVerb::kVersion:
        book.setVersion(command.amount);
        break;
    case ControlVerb::kCount:
        std::snprintf(text, sizeof text, "OK %" PRIu64, book.count(command.command));
        return {text, false};
    case ControlVerb::kLast: {
        SeenRequest last;
        if (!book.last(last)) return {"ERR no request read yet", false};
        // At its longest this text is 57 characters, so the 96-byte buffer holds it with the
        // closing zero.
        std::snprintf(text, sizeof text, "OK client=%" PRIu32 " command=%" PRIu32 " param=%" PRId32,
                      last.clientNo, last.command, last.param);
        return {text, false};
    }
    case ControlVerb::kQuit:
        return {"OK", true};
    // There is no default case: a new verb left out of this switch would do nothing and still be
    // answered OK.
    case ControlVerb::kHello:
    case ControlVerb::kClients:
    case ControlVerb::kNotify:
    case ControlVerb::kRelay:
    case ControlVerb::kSignal:
    case ControlVerb::kBurst:
    case ControlVerb::kTraceLevel:
    case ControlVerb::kAlive:
    case ControlVerb::kPeek:
    case ControlVerb::kHandshakeLevel:
    case ControlVerb::kHandshakeFault:
    case ControlVerb::kAliveRate:
        return {runClientCommand(command, runtime.clients(), runtime.aliveTicker()), false};
    }
    return {"OK", false};
}

} // namespace plserver
