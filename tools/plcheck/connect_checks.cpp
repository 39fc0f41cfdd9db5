// One short connection, made and checked as the library makes it: the hello record carries this
// process's session, user and the stored account; the server must create the client's event and
// notification area before it answers, keep the alive counter moving, answer a refresh within its
// budget and let the number go at the disconnect.
#include "connect_checks.h"

#include "account_value.h"
#include "server_objects.h"
#include "texts.h"

#include "pl_wire.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace plcheck {
namespace {

// Makes one connection to the server and writes a line for each thing seen on it. checkConnection
// drives the run in a fixed order: handshake, level, event, area, alive counter, refresh,
// disconnect, then a look whether the client's objects are gone. The Connection filled by
// shakeHands carries the client number and the handles through these steps; when there is no
// connection, the remaining clauses get a WARN line each instead. shakeHands, waitStep and
// reportRequest also serve the contract checks.
constexpr DWORD kAliveWatchMs = 2000;
// Longest pause between two looks at the counter: 2000 / 50 gives about 40 samples, more when the
// client's event cuts a step short.
constexpr DWORD kAliveStepMs = 50;

std::string notConnected() {
    return say("not checked: no connection", "nicht geprueft: keine Verbindung");
}

std::string seeHandshake() {
    return say("See the line \"connect.handshake\".", "Siehe die Zeile \"connect.handshake\".");
}

// Tells apart a missing area (FAIL), one below the minimum size (FAIL), one whose size could not
// be found out (WARN) and one with enough bytes (ok).
void checkAreaSize(Report& report, const Connection& connection) {
    if (!connection.area) {
        report.fail("connect.area",
                    say("missing: no notification area for client ",
                        "fehlt: kein Benachrichtigungsbereich fuer Client ") +
                        std::to_string(connection.clientNo),
                    say("The server must create \"Global\\PL_SError%08X2\" before it answers the "
                        "handshake; clients fail with -112.",
                        "Der Server muss \"Global\\PL_SError%08X2\" anlegen, bevor er den "
                        "Handshake beantwortet; Clients scheitern mit -112."));
        return;
    }
    const std::uint64_t size = sectionSize(connection.area.get());
    // 0 is kept out of this branch because it stands for an unknown size, not a small one. The
    // limit is spelled out in the texts too, so a change of kNotificationAreaMinSize must reach
    // them.
    if (size != 0 && size < plwire::kNotificationAreaMinSize) {
        report.fail(
            "connect.area",
            std::to_string(size) + say(" bytes, fewer than 1040", " Bytes, weniger als 1040"),
            say("The server must create the notification area with at least 1040 bytes.",
                "Der Server muss den Benachrichtigungsbereich mit mindestens 1040 Bytes anlegen."));
    } else if (size == 0) {
        report.warn(
            "connect.area", say("present, size unknown", "vorhanden, Groesse unbekannt"),
            say("Check the server's source: the area must have at least 1040 bytes.",
                "Im Quelltext des Servers pruefen: der Bereich braucht mindestens 1040 Bytes."));
    } else {
        report.ok("connect.area", std::to_string(size) + say(" bytes", " Bytes"));
    }
}

// Watches alive for two seconds, counting up the heartbeat as a listener does so the server
// does not take the connection for a dead one.
void checkAlive(Report& report, const Connection& connection) {
    // An unknown size of 0 also falls below the minimum and stops the check here, although
    // connect.area gave it only a WARN: a NotificationBlock must not be laid over an area that may
    // be too short for it.
    if (!connection.area || sectionSize(connection.area.get()) < plwire::kNotificationAreaMinSize) {
        report.warn("connect.alive",
                    say("not checked: no usable notification area",
                        "nicht geprueft: kein nutzbarer Benachrichtigungsbereich"),
                    say("See the line \"connect.area\".", "Siehe die Zeile \"connect.area\"."));
        return;
    }
    // Full access because the heartbeat is written through this view; the alive counter is only
    // read.
    plwin::MappedView view(connection.area.get(), FILE_MAP_ALL_ACCESS);
    auto* block = view.as<plwire::NotificationBlock>();
    if (block == nullptr) {
        report.warn("connect.alive",
                    say("not checked: the area cannot be mapped",
                        "nicht geprueft: Bereich nicht abbildbar"),
                    say("See the line \"connect.area\".", "Siehe die Zeile \"connect.area\"."));
        return;
    }
    // The server changes this memory from another process, so each access must be an atomic load
    // or add that the compiler cannot hoist out of the loop.
    std::atomic_ref<std::uint32_t> alive(block->alive);
    std::atomic_ref<std::uint32_t> heartbeat(block->heartbeat);
    std::uint32_t last = alive.load();
    unsigned changes = 0;
    // A counter that is 0 from the start skips the watch and goes straight to the FAIL below.
    bool zero = last == 0;
    const ULONGLONG start = GetTickCount64();
    while (!zero && GetTickCount64() - start < kAliveWatchMs) {
        waitStep(connection, kAliveStepMs);
        heartbeat.fetch_add(1);
        const std::uint32_t now = alive.load();
        if (now == 0) zero = true;
        // Counts samples that differ from the one before, not increments: with readings 10, 10,
        // 11, 14 changes ends at 2.
        if (now != last) ++changes;
        last = now;
    }
    // Zero is tested before changes, because the drop to 0 is itself counted as a change and would
    // otherwise be reported as a moving counter.
    if (zero) {
        report.fail(
            "connect.alive", say("0: the server says it has gone", "0: der Server meldet sich ab"),
            say("The server ended or dropped this client at once: restart it and see its log.",
                "Der Server endete oder liess diesen Client sofort fallen: neu starten und sein "
                "Protokoll ansehen."));
    } else if (changes == 0) {
        report.fail("connect.alive",
                    say("did not move within 2 s (stays at ",
                        "hat sich binnen 2 s nicht bewegt (bleibt bei ") +
                        std::to_string(last) + ")",
                    say("The server must change the alive counter while it runs: clients declare "
                        "it lost after about 10 s.",
                        "Der Server muss den Lebenszaehler aendern, solange er laeuft: Clients "
                        "erklaeren ihn nach etwa 10 s fuer verloren."));
    } else {
        report.ok("connect.alive", say("moved ", "bewegte sich ") + std::to_string(changes) +
                                       say(" times in 2 s", " Mal in 2 s"));
    }
}

} // namespace

// Maps the exchange's status to one line. An answer in time is ok whatever its result, so a caller
// to whom the number matters tests it first, as checkConnection does for the handshake and
// checkEnd for the end request. The texts are copied into the line, so what may point into a
// temporary string that lives to the end of the call.
void reportRequest(Report& report, const char* clause, const char* what,
                   const ExchangeResult& reply) {
    switch (reply.status) {
    case ExchangeStatus::kAnswered:
        report.ok(clause, say("result ", "Ergebnis ") + std::to_string(reply.result) +
                              say(" in ", " in ") + durationText(reply.elapsedMs));
        break;
    case ExchangeStatus::kLate:
        report.fail(clause, say("answered after ", "Antwort nach ") + durationText(reply.elapsedMs),
                    std::string(say("The server must answer ", "Der Server muss ")) + what +
                        say(" within its budget.", " in seiner Frist beantworten."));
        break;
    case ExchangeStatus::kNoReply:
        report.fail(clause,
                    say("no reply within ", "keine Antwort binnen ") +
                        durationText(reply.elapsedMs),
                    std::string(say("The server does not answer ", "Der Server beantwortet ")) +
                        what + say(": see its log.", " nicht: siehe sein Protokoll."));
        break;
    // Nothing reached the server, so this says nothing about how it answers: a WARN, not a FAIL.
    case ExchangeStatus::kMutexHeld:
        report.warn(
            clause,
            say("not sent: the request mutex is held", "nicht gesendet: der Mutex ist belegt"),
            say("See the line \"mutex\".", "Siehe die Zeile \"mutex\"."));
        break;
    // Takes every status not named above, so a status added to ExchangeStatus lands here until it
    // gets a case.
    default:
        report.fail(clause,
                    say("not sent: the request objects cannot be used",
                        "nicht gesendet: die Objekte sind nicht nutzbar"),
                    say("Restart the server.", "Den Server neu starten."));
        break;
    }
}

void waitStep(const Connection& connection, DWORD ms) noexcept {
    // Without an event there is nothing to wait on, but the step must still take its time, or the
    // watching loops would spin.
    if (!connection.event) {
        Sleep(ms);
        return;
    }
    // The event is manual-reset: left set, every later step would return at once.
    if (WaitForSingleObject(connection.event.get(), ms) == WAIT_OBJECT_0)
        ResetEvent(connection.event.get());
}

// Leaves connection untouched unless the answer is in time and above 0, so callers pass a fresh
// one and can take clientNo 0 as "no connection". Event or area may still be missing after a
// success, which is left to the checks to report.
ExchangeResult shakeHands(const CommonObjects& common, Connection& connection) noexcept {
    plwire::HelloRecord hello;
    fillHello(readStoredAccount(), hello);
    const ExchangeResult reply = exchange(common, 0, plwire::kCmdHandshake, 0, &hello);
    if (reply.status != ExchangeStatus::kAnswered || reply.result <= 0) return reply;
    connection.clientNo = static_cast<std::uint32_t>(reply.result);
    // The level is read from the hello record after the exchange, not from the reply's result,
    // which holds the client number.
    connection.level = hello.level;
    // Opened at once: the server must have made them before it answered.
    connection.event = openEvent(
        clientObjectName(plwire::kClientEventFormat, connection.clientNo, common.localNames));
    // Must come before openMapping: a further Win32 call may overwrite the thread's last error,
    // and the connect.event line would then show the wrong number.
    connection.eventError = connection.event ? 0 : GetLastError();
    connection.area = openMapping(
        clientObjectName(plwire::kNotificationAreaFormat, connection.clientNo, common.localNames));
    return reply;
}

void checkConnection(Report& report, const MachineState& state) {
    // The clauses that follow the handshake, in the order they are reported. An early return lists
    // them all, so a run shows the same connect lines whether or not a connection came about; a
    // new clause below belongs here as well.
    static constexpr const char* kClauses[] = {
        "connect.level",   "connect.event",      "connect.area",    "connect.alive",
        "connect.refresh", "connect.disconnect", "connect.released"};
    auto skipRest = [&](const std::string& advice) {
        for (const char* clause : kClauses) report.warn(clause, notConnected(), advice);
    };
    if (!state.common.complete()) {
        report.fail("connect.handshake",
                    say("not sent: the server's objects are missing",
                        "nicht gesendet: die Objekte des Servers fehlen"),
                    say("Start the server (service \"Quennalux2\").",
                        "Den Server starten (Dienst \"Quennalux2\")."));
        skipRest(seeHandshake());
        return;
    }
    if (!state.mutexUsable) {
        report.warn("connect.handshake",
                    say("not sent: the request mutex cannot be had",
                        "nicht gesendet: der Mutex ist nicht zu bekommen"),
                    say("See the line \"mutex\".", "Siehe die Zeile \"mutex\"."));
        skipRest(seeHandshake());
        return;
    }

    Connection connection;
    const ExchangeResult reply = shakeHands(state.common, connection);
    if (reply.status != ExchangeStatus::kAnswered || reply.result <= 0) {
        // An answer of 0 or less needs its own line, since reportRequest would show every answered
        // request as ok.
        if (reply.status == ExchangeStatus::kAnswered)
            report.fail("connect.handshake",
                        say("result ", "Ergebnis ") + std::to_string(reply.result) +
                            say(": no client number", ": keine Client-Nummer"),
                        say("The server refused this user's hello: check the stored account (line "
                            "\"account\") and the server's log.",
                            "Der Server lehnte den Hello-Satz ab: das gespeicherte Konto (Zeile "
                            "\"account\") und sein Protokoll pruefen."));
        else
            reportRequest(report, "connect.handshake",
                          say("the handshake", "den Handshake").c_str(), reply);
        skipRest(seeHandshake());
        return;
    }
    report.ok("connect.handshake", say("client ", "Client ") + std::to_string(connection.clientNo) +
                                       say(" in ", " in ") + durationText(reply.elapsedMs));
    // Too low a level does not end the run: the remaining clauses are still checked.
    if (connection.level < plwire::kInterfaceLevel) {
        report.fail("connect.level",
                    say("interface level ", "Schnittstellenstufe ") +
                        std::to_string(connection.level) + say(", below 3", ", unter 3"),
                    say("Install a server of interface level 3 or later: the library refuses this "
                        "one with -107.",
                        "Einen Server der Schnittstellenstufe 3 oder neuer installieren: die "
                        "Bibliothek lehnt diesen mit -107 ab."));
    } else {
        report.ok("connect.level", say("interface level ", "Schnittstellenstufe ") +
                                       std::to_string(connection.level));
    }
    if (connection.event) {
        report.ok("connect.event", say("client event present", "Client-Ereignis vorhanden"));
    } else {
        report.fail("connect.event",
                    say("missing (error ", "fehlt (Fehler ") +
                        std::to_string(connection.eventError) + ")",
                    say("The server must create \"Global\\PL_SEvent%08X2\" before it answers the "
                        "handshake; clients fail with -111.",
                        "Der Server muss \"Global\\PL_SEvent%08X2\" anlegen, bevor er den "
                        "Handshake beantwortet; Clients scheitern mit -111."));
    }
    checkAreaSize(report, connection);
    checkAlive(report, connection);
    reportRequest(report, "connect.refresh", say("a refresh", "eine Auffrischung").c_str(),
                  exchange(state.common, connection.clientNo, plwire::kCmdRefresh, 0, nullptr));
    reportRequest(report, "connect.disconnect", say("a disconnect", "eine Abmeldung").c_str(),
                  exchange(state.common, connection.clientNo, plwire::kCmdDisconnect, 0, nullptr));

    // Released: once plcheck lets go of its handles, the server's must have gone too.
    connection.event.reset();
    connection.area.reset();
    // A named kernel object lasts as long as something still refers to it. With plcheck's own
    // handles closed, opening the same names again succeeds only if another process still holds
    // them.
    plwin::UniqueHandle event = openEvent(
        clientObjectName(plwire::kClientEventFormat, connection.clientNo, state.common.localNames));
    plwin::UniqueHandle area = openMapping(clientObjectName(
        plwire::kNotificationAreaFormat, connection.clientNo, state.common.localNames));
    // One surviving object is enough for the FAIL; both opens must come back empty.
    if (event || area) {
        report.fail("connect.released",
                    say("client ", "Client ") + std::to_string(connection.clientNo) +
                        say("'s objects still exist after the disconnect",
                            ": Objekte bestehen nach der Abmeldung weiter"),
                    say("The server must close a client's event and area at the disconnect, or it "
                        "leaks them for every connection.",
                        "Der Server muss Ereignis und Bereich eines Clients bei der Abmeldung "
                        "schliessen, sonst bleiben sie fuer jede Verbindung liegen."));
    } else {
        report.ok("connect.released", say("client ", "Client ") +
                                          std::to_string(connection.clientNo) +
                                          say(" released", " freigegeben"));
    }
}

} // namespace plcheck
