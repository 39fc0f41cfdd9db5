// The common objects, the request mutex and one version request: what every client meets first.
// The library looks under Global\ first and then without the prefix; both sets at once mean two
// servers or a stale one, and a set only without the prefix cannot be reached from other sessions.
#include "machine_checks.h"

#include "mutex_guard.h"
#include "server_objects.h"
#include "texts.h"

#include "pl_wire.h"

#include <windows.h>

#include <string>

namespace plcheck {
namespace {

// Opens the server's named objects, reports which exist and in which namespace, then tries the
// request mutex and sends one version request. The checks share MachineState and depend on order:
// openCommonObjects fills the common set, checkRequestMutex reads it and sets mutexUsable, and
// checkVersionRequest sends only if both allow it. Unlike that stored set, which comes from one
// namespace, a NamespaceSet is a short-lived look at one namespace including the mutex, so that
// both namespaces can be compared. Findings go to the report as lines; nothing here stops the
// later checks.
struct NamespaceSet {
    plwin::UniqueHandle area;
    plwin::UniqueHandle requestEvent;
    plwin::UniqueHandle replyEvent;
    plwin::UniqueHandle mutex;
    // Ranges from 0 to 4. checkCommonObjects takes 4 as a whole set and 0 as no trace of a server
    // in that namespace.
    [[nodiscard]] int present() const noexcept {
        return (area ? 1 : 0) + (requestEvent ? 1 : 0) + (replyEvent ? 1 : 0) + (mutex ? 1 : 0);
    }
};

// An object that cannot be opened leaves its handle empty instead of ending the function, so the
// caller can name exactly what is absent.
NamespaceSet openSet(bool localNames) {
    NamespaceSet set;
    set.area = openMapping(objectName(plwire::kRequestAreaName, localNames));
    set.requestEvent = openEvent(objectName(plwire::kRequestEventName, localNames));
    set.replyEvent = openEvent(objectName(plwire::kReplyEventName, localNames));
    set.mutex = openMutex(objectName(plwire::kRequestMutexName, localNames));
    return set;
}

// Reads through a temporary read-only view and without taking the request mutex. A null block also
// gives 0, so callers cannot tell an unreadable area from a server that wrote 0; both count as not
// serving.
std::uint32_t firstWord(HANDLE area) noexcept {
    plwin::MappedView view(area, FILE_MAP_READ);
    const auto* block = view.as<plwire::RequestBlock>();
    return block != nullptr ? block->serverUp : 0;
}

std::string startServerAdvice() {
    return say("Start the server (service \"Quennalux2\"); if it runs, it has not made its "
               "objects: see its own log.",
               "Den Server starten (Dienst \"Quennalux2\"); laeuft er, hat er seine Objekte nicht "
               "angelegt: siehe sein Protokoll.");
}

std::string missingObjects() {
    return say("missing: the server's objects do not exist",
               "fehlt: die Objekte des Servers existieren nicht");
}

} // namespace

std::string durationText(unsigned long ms) {
    return std::to_string(ms) + " ms";
}

// If neither namespace has a complete set, state keeps its defaults: no handles and serving false.
// The later checks rely on that to report missing objects instead of using half a set.
void openCommonObjects(MachineState& state) {
    for (const bool localNames : {false, true}) {
        CommonObjects objects;
        objects.localNames = localNames;
        objects.area = openMapping(objectName(plwire::kRequestAreaName, localNames));
        objects.requestEvent = openEvent(objectName(plwire::kRequestEventName, localNames));
        objects.replyEvent = openEvent(objectName(plwire::kReplyEventName, localNames));
        // An incomplete set is dropped whole, so handles from the two namespaces are never mixed
        // in one CommonObjects.
        if (!objects.complete()) continue;
        // Must come before the move below, which takes the area handle out of objects.
        state.serving = firstWord(objects.area.get()) != 0;
        state.common = std::move(objects);
        return;
    }
}

// Adds four lines on every path: objects, area.size, area.serverUp and events. The first judges
// both namespaces afresh; the other three judge only the set that openCommonObjects stored.
void checkCommonObjects(Report& report, const MachineState& state) {
    // Opened again here because state.common holds one namespace at most and does not carry the
    // mutex, while this line needs all four objects of both.
    const NamespaceSet global = openSet(false);
    const NamespaceSet local = openSet(true);
    const int globalCount = global.present();
    const int localCount = local.present();
    if (globalCount == 4 && localCount == 0) {
        report.ok("objects", say("all four under Global\\", "alle vier unter Global\\"));
    } else if (globalCount == 4 && localCount > 0) {
        report.warn("objects",
                    say("both sets: under Global\\ and without the prefix",
                        "beide Saetze: unter Global\\ und ohne Praefix"),
                    say("Two servers or a stale one run: end the one that made the objects without "
                        "Global\\ (clients use the Global\\ set).",
                        "Zwei Server oder ein alter laufen: den beenden, der die Objekte ohne "
                        "Global\\ angelegt hat (Clients nehmen die unter Global\\)."));
    } else if (localCount == 4 && globalCount == 0) {
        // A failure although this program can open the set itself: names without the prefix are
        // resolved per session, so success here says nothing about a service or another session.
        report.fail("objects",
                    say("only without Global\\ (this session's namespace)",
                        "nur ohne Global\\ (Namensraum dieser Sitzung)"),
                    say("Make the server create its objects under Global\\: programs of other "
                        "sessions and services cannot reach these.",
                        "Den Server seine Objekte unter Global\\ anlegen lassen: Programme anderer "
                        "Sitzungen und Dienste erreichen diese nicht."));
    } else if (globalCount == 0 && localCount == 0) {
        report.fail("objects",
                    say("none: no request area, events or mutex",
                        "keine: weder Anforderungsbereich noch Ereignisse noch Mutex"),
                    startServerAdvice());
    } else {
        const NamespaceSet& set = globalCount >= localCount ? global : local;
        std::string figure = say("incomplete:", "unvollstaendig:");
        if (!set.area) figure += say(" no request area", " kein Anforderungsbereich");
        if (!set.requestEvent) figure += say(" no request event", " kein Anforderungsereignis");
        if (!set.replyEvent) figure += say(" no reply event", " kein Antwortereignis");
        if (!set.mutex) figure += say(" no request mutex", " kein Anforderungs-Mutex");
        report.fail(
            "objects", figure,
            say("Restart the server: a server creates all four objects before it serves.",
                "Den Server neu starten: ein Server legt alle vier Objekte an, bevor er bedient."));
    }

    // From here on the stored set counts, not the two looked at above. Without an area neither its
    // size nor its first word can be read, so both clauses fail with the same advice and still
    // appear in the report.
    const CommonObjects& common = state.common;
    if (!common.area) {
        report.fail("area.size", missingObjects(), startServerAdvice());
        report.fail("area.serverUp", missingObjects(), startServerAdvice());
    } else {
        // 0 stands for a size that could not be found out, not for an empty area, and so leads to
        // a warning. It has to be tested before the minimum, or an unknown size would be reported
        // as too small.
        const std::uint64_t size = sectionSize(common.area.get());
        if (size == 0) {
            report.warn(
                "area.size",
                say("unknown (the system does not tell)", "unbekannt (das System sagt es nicht)"),
                say("Check the server's source: the request area must have at least 800 bytes.",
                    "Im Quelltext des Servers pruefen: der Anforderungsbereich braucht mindestens "
                    "800 Bytes."));
        } else if (size < plwire::kRequestAreaMinSize) {
            report.fail("area.size",
                        std::to_string(size) +
                            say(" bytes, fewer than 800", " Bytes, weniger als 800"),
                        say("Make the server create the request area with at least 800 bytes: a "
                            "hello record does not fit.",
                            "Den Server den Anforderungsbereich mit mindestens 800 Bytes anlegen "
                            "lassen: ein Hello-Satz passt nicht hinein."));
        } else {
            report.ok("area.size", std::to_string(size) + say(" bytes", " Bytes"));
        }
        // Read anew instead of using state.serving, which dates from the opening of the objects;
        // the line shows the word as it is now, and its value as the figure.
        const std::uint32_t word = firstWord(common.area.get());
        if (word == 0) {
            report.fail("area.serverUp",
                        say("0: the server does not serve", "0: der Server bedient nicht"),
                        say("Restart the server; a server keeps the first word not 0 while it "
                            "serves, and writes it again regularly.",
                            "Den Server neu starten; ein Server haelt das erste Wort ungleich 0, "
                            "solange er bedient, und schreibt es regelmaessig neu."));
        } else {
            report.ok("area.serverUp", std::to_string(word));
        }
    }
    // Both events are needed for an exchange, one to announce the request and one for the answer,
    // so a single one counts as missing.
    if (common.requestEvent && common.replyEvent) {
        report.ok("events", say("request and reply event present",
                                "Anforderungs- und Antwortereignis vorhanden"));
    } else {
        report.fail("events", missingObjects(), startServerAdvice());
    }
}

// The only place here that sets mutexUsable. Every return or branch that does not obtain the mutex
// leaves it false, which keeps checkVersionRequest from sending.
void checkRequestMutex(Report& report, MachineState& state) {
    if (!state.common.complete()) {
        report.fail("mutex", missingObjects(), startServerAdvice());
        return;
    }
    // Opened separately because the stored set has no mutex. It must come from the same namespace
    // as that set, or the check would try a mutex that guards another area.
    plwin::UniqueHandle mutex =
        openMutex(objectName(plwire::kRequestMutexName, state.common.localNames));
    if (!mutex) {
        report.fail(
            "mutex",
            say("missing (error ", "fehlt (Fehler ") + std::to_string(GetLastError()) + ")",
            say("Restart the server: it creates the request mutex with the request area.",
                "Den Server neu starten: er legt den Mutex mit dem Anforderungsbereich an."));
        return;
    }
    // Declared outside the block because the guard is gone when the block ends; its outcome and
    // error are copied out so that the report is written without holding up clients.
    plwin::MutexWait wait = plwin::MutexWait::kFailed;
    DWORD waitError = 0;
    unsigned long waited = 0;
    {
        // Given back at once: the check only learns whether the mutex can be had.
        const ULONGLONG start = GetTickCount64();
        const plwin::MutexGuard owned(mutex.get(), kMutexWaitMs);
        // Taken right after the guard's constructor, which does the waiting, so the figure is the
        // wait alone. The tick count moves in steps of some 10 to 16 ms, so a free mutex often
        // shows 0 ms.
        waited = static_cast<unsigned long>(GetTickCount64() - start);
        wait = owned.outcome();
        waitError = owned.error();
    }
    if (wait == plwin::MutexWait::kOwned) {
        state.mutexUsable = true;
        report.ok("mutex",
                  say("free (obtained in ", "frei (erhalten in ") + durationText(waited) + ")");
    } else if (wait == plwin::MutexWait::kAbandoned) {
        // Windows gives an abandoned mutex to the waiter, so it was owned and released like a free
        // one and the version request can go ahead. The line still fails, as this wait is the only
        // trace of the lost owner: the next one finds an ordinary free mutex.
        state.mutexUsable = true;
        report.fail(
            "mutex",
            say("abandoned: its owner ended inside a request; free again now",
                "verlassen: sein Besitzer endete mitten in einer Anforderung; jetzt wieder frei"),
            say("Find the program or server thread that ended while it held the request mutex (a "
                "crash): its request was lost.",
                "Das Programm oder den Server-Thread finden, der mit dem Mutex endete (ein "
                "Absturz): seine Anforderung ging verloren."));
    } else if (wait == plwin::MutexWait::kTimedOut) {
        // mutexUsable stays false here, so the version request is skipped and its line points back
        // to this one.
        report.fail(
            "mutex",
            say("held: a try waited ", "belegt: ein Versuch wartete ") + durationText(waited) +
                say(" (who holds it cannot be known)", " (wer ihn haelt, ist nicht feststellbar)"),
            say("A client or the server hangs inside a request: end the program that hangs, or "
                "restart the server.",
                "Ein Client oder der Server haengt in einer Anforderung: das haengende Programm "
                "beenden oder den Server neu starten."));
    } else {
        report.fail("mutex",
                    say("wait failed (error ", "Warten fehlgeschlagen (Fehler ") +
                        std::to_string(waitError) + ")",
                    say("Restart the server.", "Den Server neu starten."));
    }
}

// Needs openCommonObjects and checkRequestMutex to have run on the same state; without the second,
// mutexUsable is still false and nothing is sent. Adds exactly one line, whatever happens.
void checkVersionRequest(Report& report, const MachineState& state) {
    if (!state.common.complete()) {
        report.fail("request.version",
                    say("not sent: the server's objects are missing",
                        "nicht gesendet: die Objekte des Servers fehlen"),
                    startServerAdvice());
        return;
    }
    if (!state.mutexUsable) {
        // Only a warning, because checkRequestMutex has already reported the cause as a failure
        // under "mutex".
        report.warn("request.version",
                    say("not sent: the request mutex cannot be had",
                        "nicht gesendet: der Mutex ist nicht zu bekommen"),
                    say("See the line \"mutex\".", "Siehe die Zeile \"mutex\"."));
        return;
    }
    // The mutex was released after its check, so another client may have taken it since. That is
    // why kMutexHeld is still possible below although mutexUsable is true.
    const ExchangeResult reply =
        exchange(state.common, 0, plwire::kCmdServerVersion,
                 static_cast<std::int32_t>(plwire::kInterfaceLevel), nullptr);
    const std::string budget = say(" (budget 1 s)", " (Frist 1 s)");
    switch (reply.status) {
    case ExchangeStatus::kAnswered:
        report.ok("request.version", say("version ", "Version ") + std::to_string(reply.result) +
                                         say(" in ", " in ") + durationText(reply.elapsedMs) +
                                         budget);
        break;
    case ExchangeStatus::kLate:
        // The answer did arrive, but too late to be of use to a client, so it counts as a failure;
        // the time shown tells a slow server from a silent one.
        report.fail(
            "request.version",
            say("answered after ", "Antwort nach ") + durationText(reply.elapsedMs) + budget,
            say("The server must answer within 1 s: clients give up earlier and report -234.",
                "Der Server muss binnen 1 s antworten: Clients geben vorher auf und melden -234."));
        break;
    case ExchangeStatus::kNoReply:
        report.fail("request.version",
                    say("no reply within ", "keine Antwort binnen ") +
                        durationText(reply.elapsedMs),
                    say("The server does not answer requests: restart it; if it stays silent, its "
                        "request handling hangs.",
                        "Der Server beantwortet keine Anforderungen: neu starten; bleibt er stumm, "
                        "haengt seine Bearbeitung."));
        break;
    case ExchangeStatus::kMutexHeld:
        report.warn(
            "request.version",
            say("not sent: the request mutex is held", "nicht gesendet: der Mutex ist belegt"),
            say("See the line \"mutex\".", "Siehe die Zeile \"mutex\"."));
        break;
    default:
        report.fail("request.version",
                    say("not sent: the request objects cannot be used",
                        "nicht gesendet: die Objekte sind nicht nutzbar"),
                    say("Restart the server.", "Den Server neu starten."));
        break;
    }
}

} // namespace plcheck
