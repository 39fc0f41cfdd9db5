// Contract clauses: client numbers, the reply block, each command's budget, notifications to the
// right client, and the alive counter at the server's end. Each clause is one line.
#include "contract_checks.h"

#include "connect_checks.h"
#include "control_client.h"
#include "server_objects.h"
#include "texts.h"

#include "pl_wire.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace plcheck {
namespace {

// Tests a server's promises to its clients with several connections at once. checkContract starts
// with checkNumbers, which leaves two connections behind: kept, under which the later requests are
// sent, and other, the bystander that a notification must not reach. Both therefore stay open
// until the notification clause is done; then other is disconnected, and the run closes with
// kept's disconnect or, when allowed, the end request. Without a number for kept the run stops
// after the first clause.
constexpr DWORD kNotificationWaitMs = 2000;
// The operator's prompt and the failure text both say 30 s, so they change with this value.
constexpr DWORD kOperatorWaitMs = 30000;
// Must leave room for the one second of standstill that checkEnd waits for: with 3000 ms the
// counter has about 2 s to come to rest.
constexpr DWORD kEndWatchMs = 3000;
constexpr DWORD kEndStepMs = 50;
constexpr DWORD kControlTimeoutMs = 3000;
// Slots are numbered from 1 here, so slot 7 is slots[6] in the block; the figure of the
// notification line spells the 7 out.
constexpr std::uint32_t kProbeSlot = 7;
// Must not be 0, which marks an empty slot; an unusual value shows that the entry read is the one
// sent.
constexpr std::int32_t kProbeEntry = 4242;

std::string number(std::uint32_t value) {
    return std::to_string(value);
}

// Ends a connection without a report line and ignores the reply. The reset drops the handles and
// sets clientNo to 0, so a second call, or one for a handshake that failed, does nothing.
void disconnect(const CommonObjects& common, Connection& connection) {
    if (connection.clientNo == 0) return;
    (void)exchange(common, connection.clientNo, plwire::kCmdDisconnect, 0, nullptr);
    connection = Connection{};
}

// Takes three handshakes, with a disconnect of the first before the third. Numbers 1 and 2, then 1
// again, is ok, because the holder of 1 has left; 1 and 2, then 2, is a FAIL, because kept still
// holds 2. On return kept and other stay connected for the later checks, each with clientNo 0 if
// it got no number.
void checkNumbers(Report& report, const CommonObjects& common, Connection& kept,
                  Connection& other) {
    Connection first;
    const ExchangeResult a = shakeHands(common, first);
    const ExchangeResult b = shakeHands(common, kept);
    if (first.clientNo == 0 || kept.clientNo == 0) {
        report.fail("contract.numbers",
                    say("handshake results ", "Handshake-Ergebnisse ") + std::to_string(a.result) +
                        ", " + std::to_string(b.result),
                    say("Every handshake must answer a client number greater than 0.",
                        "Jeder Handshake muss eine Client-Nummer groesser 0 liefern."));
        disconnect(common, first);
        return;
    }
    disconnect(common, first);
    // Taken from the reply because disconnect has just set first.clientNo to 0.
    const std::uint32_t firstNo = a.result > 0 ? static_cast<std::uint32_t>(a.result) : 0;
    (void)shakeHands(common, other);
    std::string figure = number(firstNo) + ", " + number(kept.clientNo) +
                         say(", then after ", ", dann nach Abmeldung von ") + number(firstNo) +
                         say(" left: ", ": ") + number(other.clientNo);
    // Only numbers alive at the same time are compared, so first and other may be equal. A failed
    // third handshake gives 0, which cannot equal kept's number here, and falls to the next
    // branch.
    if (firstNo == kept.clientNo || other.clientNo == kept.clientNo) {
        report.fail("contract.numbers",
                    figure + say(" (a living holder's number given again)",
                                 " (Nummer eines lebenden Inhabers erneut vergeben)"),
                    say("Never give out a number whose holder is connected or whose objects still "
                        "exist: two clients would share one area.",
                        "Nie eine Nummer vergeben, deren Inhaber verbunden ist oder deren Objekte "
                        "noch bestehen: zwei Clients teilten einen Bereich."));
    } else if (other.clientNo == 0) {
        report.fail("contract.numbers", figure,
                    say("The third handshake got no client number.",
                        "Der dritte Handshake bekam keine Client-Nummer."));
    } else {
        report.ok("contract.numbers", figure);
    }
}

// Compares the command field as it stands after the reply with the command sent, once for a
// version request and once for a handshake, and joins what differs into one line. Both requests
// must be answered in time, or the clause is a WARN.
void checkReplyFields(Report& report, const CommonObjects& common, const Connection& kept) {
    const ExchangeResult version =
        exchange(common, kept.clientNo, plwire::kCmdServerVersion, 3, nullptr);
    std::string wrong;
    if (version.status == ExchangeStatus::kAnswered &&
        version.commandAfter != plwire::kCmdServerVersion)
        wrong += say(" command field changed by a version reply;",
                     " Befehlsfeld von der Versionsantwort geaendert;");
    // A throwaway connection, since kept must hold on to its own number; it is given back before
    // the verdict.
    Connection echo;
    const ExchangeResult handshake = shakeHands(common, echo);
    if (handshake.status == ExchangeStatus::kAnswered &&
        handshake.commandAfter != plwire::kCmdHandshake)
        wrong += say(" command field changed by a handshake reply;",
                     " Befehlsfeld von der Handshake-Antwort geaendert;");
    disconnect(common, echo);
    if (version.status != ExchangeStatus::kAnswered ||
        handshake.status != ExchangeStatus::kAnswered) {
        report.warn("contract.reply",
                    say("not checked: a request was not answered in time",
                        "nicht geprueft: eine Anforderung kam nicht rechtzeitig zurueck"),
                    say("See the lines of the requests.", "Siehe die Zeilen der Anforderungen."));
    } else if (!wrong.empty()) {
        report.fail("contract.reply", wrong,
                    say("The server writes only result and the reply data; the other fields belong "
                        "to the client.",
                        "Der Server schreibt nur result und die Antwortdaten; die anderen Felder "
                        "gehoeren dem Client."));
    } else {
        report.ok("contract.reply",
                  say("command and client fields kept, result and data written",
                      "Befehls- und Clientfeld erhalten, result und Daten geschrieben"));
    }
}

// Waits for the client's event and reads slot kProbeSlot; clears what it found, as a listener does.
bool takeProbe(const Connection& connection, DWORD waitMs, std::int32_t& entry) {
    entry = 0;
    // A missing connection reads as no event and entry 0.
    if (!connection.event || !connection.area) return false;
    // The slot is read even when the wait runs out, so the figure can tell an entry without an
    // event from no entry at all.
    const bool signalled = WaitForSingleObject(connection.event.get(), waitMs) == WAIT_OBJECT_0;
    plwin::MappedView view(connection.area.get(), FILE_MAP_ALL_ACCESS);
    auto* block = view.as<plwire::NotificationBlock>();
    if (block == nullptr) return false;
    std::atomic_ref<std::int32_t> slot(block->slots[kProbeSlot - 1]);
    // Reads and empties the slot in one step; an entry written between a separate read and clear
    // would be lost.
    entry = slot.exchange(0);
    ResetEvent(connection.event.get());
    return signalled;
}

// Has the server send a notification to kept and looks at both clients. It passes only if kept has
// its event and the very entry sent, and other has neither.
void checkNotificationByPipe(Report& report, const Connection& kept, const Connection& other,
                             const std::wstring& pipe) {
    // For client 2 the line reads "notify 2 7 4242"; even a ten-digit client number leaves it far
    // below 64 characters.
    char line[64];
    std::snprintf(line, sizeof line, "notify %u %u %d", static_cast<unsigned>(kept.clientNo),
                  static_cast<unsigned>(kProbeSlot), static_cast<int>(kProbeEntry));
    char reply[256] = {};
    const int error =
        plserver::sendControlCommand(pipe.c_str(), line, reply, sizeof reply, kControlTimeoutMs);
    // A refused command means no notification was sent to look for, hence a WARN. The figure shows
    // the error number if the call failed, else the pipe's own answer.
    if (error != 0 || std::strncmp(reply, "OK", 2) != 0) {
        report.warn("contract.notification",
                    say("not checked: the control pipe refused (",
                        "nicht geprueft: die Steuerleitung lehnte ab (") +
                        (error != 0 ? std::to_string(error) : std::string(reply)) + ")",
                    say("Give the reference server's control pipe, or use --expect-notification.",
                        "Die Steuerleitung des Referenzservers angeben oder --expect-notification "
                        "nutzen."));
        return;
    }
    std::int32_t keptEntry = 0;
    std::int32_t otherEntry = 0;
    const bool keptSignalled = takeProbe(kept, kNotificationWaitMs, keptEntry);
    // Polled without a wait, after kept has been given its time.
    const bool otherSignalled = takeProbe(other, 0, otherEntry);
    const std::string figure =
        say("slot 7 entry ", "Slot 7 Eintrag ") + std::to_string(keptEntry) +
        (keptSignalled ? say(", event set", ", Ereignis gesetzt")
                       : say(", event not set", ", Ereignis nicht gesetzt")) +
        say("; other client: entry ", "; anderer Client: Eintrag ") + std::to_string(otherEntry) +
        (otherSignalled ? say(", event set", ", Ereignis gesetzt") : "");
    if (!keptSignalled || keptEntry != kProbeEntry || otherEntry != 0 || otherSignalled) {
        report.fail("contract.notification", figure,
                    say("Write a notification into the addressed client's area only, then set that "
                        "client's event.",
                        "Eine Benachrichtigung nur in den Bereich des angesprochenen Clients "
                        "schreiben, dann dessen Ereignis setzen."));
    } else {
        report.ok("contract.notification", figure);
    }
}

void checkNotificationByOperator(Report& report, const Connection& kept) {
    // Written straight to stderr because the report only gathers lines: the operator needs the
    // client number now, while the wait runs.
    std::fprintf(stderr, "plcheck: %s %u\n",
                 say("waiting up to 30 s for a notification to client",
                     "wartet bis 30 s auf eine Benachrichtigung an Client")
                     .c_str(),
                 static_cast<unsigned>(kept.clientNo));
    if (!kept.event || WaitForSingleObject(kept.event.get(), kOperatorWaitMs) != WAIT_OBJECT_0) {
        report.fail(
            "contract.notification", say("no event within 30 s", "kein Ereignis binnen 30 s"),
            say("After writing a slot or relay field the server must set the client's event.",
                "Nach dem Schreiben eines Slots oder Relay-Felds muss der Server das Ereignis des "
                "Clients setzen."));
        return;
    }
    plwin::MappedView view(kept.area.get(), FILE_MAP_ALL_ACCESS);
    auto* block = view.as<plwire::NotificationBlock>();
    unsigned pending = 0;
    if (block != nullptr) {
        // The operator may pick any slot, so all are emptied and those not 0 counted; two filled
        // slots and a relay value give 3.
        for (auto& slot : block->slots)
            if (std::atomic_ref<std::int32_t>(slot).exchange(0) != 0) ++pending;
        if (std::atomic_ref<std::int32_t>(block->relayValue).exchange(0) != 0) ++pending;
    }
    ResetEvent(kept.event.get());
    if (pending == 0)
        report.fail(
            "contract.notification",
            say("event set, but nothing pending", "Ereignis gesetzt, aber nichts anstehend"),
            say("Write the slot or relay field before setting the event.",
                "Slot oder Relay-Feld vor dem Ereignis schreiben."));
    else
        report.ok("contract.notification",
                  std::to_string(pending) +
                      say(" fields pending at the event", " Felder standen beim Ereignis an"));
}

// Asks the server to end, then watches the alive counter until it reads 0, stands still for a
// second or the watch runs out. Only a timely answer of 0 leads to the watch; anything else is
// reported and ends the check.
void checkEnd(Report& report, const CommonObjects& common, const Connection& kept) {
    const ExchangeResult reply = exchange(common, kept.clientNo, plwire::kCmdEndServer, 0, nullptr);
    if (reply.status == ExchangeStatus::kAnswered && reply.result != 0) {
        report.fail("contract.end",
                    say("refused with result ", "abgelehnt mit Ergebnis ") +
                        std::to_string(reply.result),
                    say("A server that accepts to end answers 0.",
                        "Ein Server, der das Ende annimmt, antwortet 0."));
        return;
    }
    if (reply.status != ExchangeStatus::kAnswered) {
        reportRequest(report, "contract.end", say("the end request", "die Endeanforderung").c_str(),
                      reply);
        return;
    }
    // Reading is enough here: unlike checkAlive, this watch sends no heartbeat.
    plwin::MappedView view(kept.area.get(), FILE_MAP_READ);
    auto* block = view.as<plwire::NotificationBlock>();
    if (block == nullptr) {
        report.warn("contract.end",
                    say("answered 0; alive not watched: no area",
                        "mit 0 beantwortet; alive nicht beobachtet: kein Bereich"),
                    say("See the line \"connect.area\".", "Siehe die Zeile \"connect.area\"."));
        return;
    }
    std::atomic_ref<std::uint32_t> alive(block->alive);
    std::uint32_t last = alive.load();
    ULONGLONG lastChange = GetTickCount64();
    const ULONGLONG start = lastChange;
    bool ended = false;
    while (!ended && GetTickCount64() - start < kEndWatchMs) {
        waitStep(kept, kEndStepMs);
        const std::uint32_t now = alive.load();
        // Each change starts the second anew. A counter last seen moving 400 ms after the start is
        // taken as stopped at the first step from 1400 ms on.
        if (now != last) lastChange = GetTickCount64();
        last = now;
        // Standing for a second after the end counts as stopped: the library's silence limit is
        // ten times that.
        ended = now == 0 || GetTickCount64() - lastChange >= 1000;
    }
    if (ended)
        report.ok("contract.end",
                  say("answered 0; alive ", "mit 0 beantwortet; alive ") +
                      (last == 0 ? say("went to 0", "wurde 0") : say("stopped", "stand still")));
    else
        report.fail("contract.end",
                    say("answered 0, but alive still moves after 3 s",
                        "mit 0 beantwortet, aber alive bewegt sich nach 3 s noch"),
                    say("When the server ends it must write 0 into every client's alive counter, "
                        "or stop changing it.",
                        "Endet der Server, muss er alive jedes Clients auf 0 setzen oder nicht "
                        "mehr aendern."));
}

} // namespace

void checkContract(Report& report, const MachineState& state, const CheckOptions& options) {
    // One WARN stands for all contract clauses, since none can be tested without the objects and
    // the mutex.
    if (!state.common.complete() || !state.mutexUsable) {
        report.warn("contract",
                    say("not checked: the server cannot be reached",
                        "nicht geprueft: der Server ist nicht erreichbar"),
                    say("See the lines above.", "Siehe die Zeilen oben."));
        return;
    }
    const CommonObjects& common = state.common;
    Connection kept;
    Connection other;
    checkNumbers(report, common, kept, other);
    if (kept.clientNo == 0) return;
    checkReplyFields(report, common, kept);
    reportRequest(report, "contract.relay.on",
                  say("relay window on (command 5)", "Relay-Fenster an (Befehl 5)").c_str(),
                  exchange(common, kept.clientNo, plwire::kCmdRelayWindow, 1, nullptr));
    reportRequest(report, "contract.relay.off",
                  say("relay window off (command 5)", "Relay-Fenster aus (Befehl 5)").c_str(),
                  exchange(common, kept.clientNo, plwire::kCmdRelayWindow, 0, nullptr));
    reportRequest(report, "contract.version",
                  say("the version request", "die Versionsanfrage").c_str(),
                  exchange(common, kept.clientNo, plwire::kCmdServerVersion, 3, nullptr));
    reportRequest(report, "contract.refresh", say("a refresh", "eine Auffrischung").c_str(),
                  exchange(common, kept.clientNo, plwire::kCmdRefresh, 0, nullptr));
    // parseCommandLine lets at most one of the two options through. With neither, nothing is sent
    // and the clause is a WARN.
    if (!options.controlPipe.empty())
        checkNotificationByPipe(report, kept, other, options.controlPipe);
    else if (options.expectNotification)
        checkNotificationByOperator(report, kept);
    else
        report.warn("contract.notification", say("not checked", "nicht geprueft"),
                    say("Give --control-pipe for the reference server, or --expect-notification "
                        "and send one.",
                        "--control-pipe fuer den Referenzserver angeben, oder "
                        "--expect-notification und eine senden."));
    // This disconnect is timed and reported, unlike the quiet one of disconnect(); if other got no
    // number there is nothing to send and no line.
    if (other.clientNo != 0) {
        reportRequest(report, "contract.disconnect", say("a disconnect", "eine Abmeldung").c_str(),
                      exchange(common, other.clientNo, plwire::kCmdDisconnect, 0, nullptr));
        other = Connection{};
    }
    // Comes last because the end request takes the server away from any further check.
    if (options.allowEnd) {
        checkEnd(report, common, kept);
    } else {
        disconnect(common, kept);
    }
}

} // namespace plcheck
