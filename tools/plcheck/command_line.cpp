// Parsing plcheck's options and the text that lists the checks.
#include "command_line.h"

#include "texts.h"

namespace plcheck {

// Turns the argument list into a CheckOptions record in one pass, and holds the help text in two
// languages. parseCommandLine collects the flags in any order and judges their combinations only
// after the last argument. It returns null on success, or a string literal with the first reason
// for refusal; after a refusal the record holds just what was read up to then. The list must start
// with the first option, since a program name at its head would count as an unknown option.
const char* parseCommandLine(const std::vector<std::wstring>& arguments, CheckOptions& out) {
    // A reused record must not carry flags over from an earlier parse, so all go back to their
    // defaults, the pipe name to empty, before the first argument is read.
    out = CheckOptions{};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& arg = arguments[i];
        if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
            // Help does not stop the parse: a misspelt option after --help still gets the
            // arguments refused.
            out.help = true;
        } else if (arg == L"--connect") {
            out.connect = true;
        } else if (arg == L"--contract") {
            out.contract = true;
            // The contract checks come on top of the connect checks, so --contract alone switches
            // both on. The reverse does not hold: --connect leaves contract false.
            out.connect = true;
        } else if (arg == L"--json") {
            out.json = true;
        } else if (arg == L"--allow-end") {
            out.allowEnd = true;
        } else if (arg == L"--expect-notification") {
            out.expectNotification = true;
        } else if (arg == L"--control-pipe") {
            // The bounds test must come first, since the second test reads the following argument.
            // rfind with position 0 can match only at the start, so it is a prefix test.
            // \\.\pipe\plx passes, whereas plx alone or a following option such as --json is
            // refused.
            if (i + 1 >= arguments.size() || arguments[i + 1].rfind(L"\\\\.\\pipe\\", 0) != 0)
                return "--control-pipe takes a name of the form \\\\.\\pipe\\NAME";
            // Moves i onto the value, so the loop's own ++i then steps past it; otherwise the pipe
            // name would be read as an option and refused. Given twice, the last name stands.
            out.controlPipe = arguments[++i];
        } else {
            // Matching is exact and case-sensitive, so --JSON, --control-pipe=NAME and an empty
            // argument all end here.
            return "unknown option";
        }
    }
    // Tested after the loop because --contract may follow the options that depend on it:
    // "--allow-end --contract" passes, "--connect --allow-end" does not. An empty controlPipe
    // means the option was not given, since an accepted name holds at least the pipe prefix.
    if ((out.allowEnd || out.expectNotification || !out.controlPipe.empty()) && !out.contract)
        return "--allow-end, --expect-notification and --control-pipe go with --contract";
    // checkContract looks at the pipe name first, so with both given the wait for an operator
    // would silently be skipped.
    if (out.expectNotification && !out.controlPipe.empty())
        return "--expect-notification and --control-pipe exclude each other";
    return nullptr;
}

// Hands say the English text first and the German one second. The clause names are plain literals
// here and again in the check functions, with nothing to tie them together, so a renamed or added
// clause needs a change in both texts. The same goes for the figures: the 30 s of
// --expect-notification is kOperatorWaitMs, the 2 s of connect.alive is kAliveWatchMs, and the
// exit codes are those of ExitCode.
std::string helpText() {
    return say(
        "usage: plcheck [--connect] [--json]\n"
        "       plcheck --contract [--allow-end] [--control-pipe NAME | --expect-notification] "
        "[--json]\n"
        "\n"
        "Checks this machine and the running server; changes nothing but what one version\n"
        "request changes (and, with --connect, one short connection). One line per check:\n"
        "ok, WARN or FAIL, the figure seen, and for a failure what to do.\n"
        "Exit code: 0 nothing failed, 1 a check failed, 2 plcheck could not run.\n"
        "\n"
        "  service            the service \"Quennalux2\": registered, state, start type\n"
        "  service.program    the service's program file exists\n"
        "  objects            the common objects under Global\\ or without it (both: WARN)\n"
        "  area.size          the request area has at least 800 bytes\n"
        "  area.serverUp      the request area's first word is not 0\n"
        "  events             the request and reply events\n"
        "  mutex              the request mutex: free, held (how long a try waited), abandoned\n"
        "  request.version    a version request (command 11) within its 1-second budget\n"
        "  settings.local     \"Local\" (32-bit registry view) names an existing folder\n"
        "  texts              PLORIN.TXT and each language variant: entries, skipped lines\n"
        "  settings.protocol  the trace level (WARN when on)\n"
        "  settings.server    \"Server\" names an existing file\n"
        "  account            the stored account: present, unprotects (counts only)\n"
        "  language           the user's language and the error-text file chosen for it\n"
        "\n"
        "--connect adds a handshake as a client makes it:\n"
        "  connect.handshake, connect.level (at least 3), connect.event, connect.area (at least\n"
        "  1040 bytes), connect.alive (moves within 2 s), connect.refresh (command 4),\n"
        "  connect.disconnect (command 1), connect.released (the number's objects are gone)\n"
        "\n"
        "--contract (a server that serves no one else) adds every clause a client can observe:\n"
        "  contract.numbers   no number reused while its holder lives (two handshakes, a third\n"
        "                     after one disconnect)\n"
        "  contract.reply     the reply block keeps the fields the server does not own\n"
        "  contract.relay.on, contract.relay.off, contract.version, contract.refresh,\n"
        "  contract.disconnect: each command within its budget\n"
        "  contract.notification  a notification reaches the right client's area and event\n"
        "                     (--control-pipe: the reference server's pipe sends one;\n"
        "                     --expect-notification: wait up to 30 s for one the operator sends)\n"
        "  contract.end       --allow-end: command 12 answered 0, then alive stops or goes to 0\n"
        "--json               the same lines as one JSON document (clause, result, figure, "
        "advice)\n",
        "Aufruf: plcheck [--connect] [--json]\n"
        "        plcheck --contract [--allow-end] [--control-pipe NAME | --expect-notification] "
        "[--json]\n"
        "\n"
        "Prueft diesen Rechner und den laufenden Server; aendert nichts ausser dem, was eine\n"
        "Versionsanfrage aendert (mit --connect: eine kurze Verbindung). Eine Zeile je Pruefung:\n"
        "ok, WARN oder FAIL, der gesehene Wert und bei einem Fehler, was zu tun ist.\n"
        "Exit-Code: 0 nichts fehlgeschlagen, 1 eine Pruefung fehlgeschlagen, 2 plcheck lief "
        "nicht.\n"
        "\n"
        "  service            der Dienst \"Quennalux2\": eingetragen, Zustand, Starttyp\n"
        "  service.program    die Programmdatei des Dienstes existiert\n"
        "  objects            die gemeinsamen Objekte unter Global\\ oder ohne (beide: WARN)\n"
        "  area.size          der Anforderungsbereich hat mindestens 800 Bytes\n"
        "  area.serverUp      das erste Wort des Anforderungsbereichs ist nicht 0\n"
        "  events             Anforderungs- und Antwortereignis\n"
        "  mutex              der Mutex: frei, belegt (wie lange ein Versuch wartete), verlassen\n"
        "  request.version    eine Versionsanfrage (Befehl 11) in ihrer Frist von 1 s\n"
        "  settings.local     \"Local\" (32-Bit-Ansicht der Registry) nennt einen Ordner\n"
        "  texts              PLORIN.TXT und jede Sprachvariante: Eintraege, uebergangene Zeilen\n"
        "  settings.protocol  die Stufe des Ablaufprotokolls (WARN, wenn an)\n"
        "  settings.server    \"Server\" nennt eine vorhandene Datei\n"
        "  account            das gespeicherte Konto: vorhanden, entschluesselbar (nur Anzahlen)\n"
        "  language           die Sprache des Benutzers und die dafuer gewaehlte Fehlertextdatei\n"
        "\n"
        "--connect fuegt einen Handshake wie den eines Clients hinzu:\n"
        "  connect.handshake, connect.level (mindestens 3), connect.event, connect.area\n"
        "  (mindestens 1040 Bytes), connect.alive (bewegt sich binnen 2 s), connect.refresh\n"
        "  (Befehl 4), connect.disconnect (Befehl 1), connect.released (Objekte sind fort)\n"
        "\n"
        "--contract (ein Server, der sonst niemanden bedient) fuegt jede sichtbare Klausel hinzu:\n"
        "  contract.numbers   keine Nummer doppelt, solange ihr Inhaber lebt (zwei Handshakes,\n"
        "                     ein dritter nach einer Abmeldung)\n"
        "  contract.reply     der Antwortblock behaelt die Felder, die nicht dem Server gehoeren\n"
        "  contract.relay.on, contract.relay.off, contract.version, contract.refresh,\n"
        "  contract.disconnect: jeder Befehl in seiner Frist\n"
        "  contract.notification  eine Benachrichtigung erreicht Bereich und Ereignis des\n"
        "                     richtigen Clients (--control-pipe: die Steuerleitung des\n"
        "                     Referenzservers sendet sie; --expect-notification: bis 30 s warten)\n"
        "  contract.end       --allow-end: Befehl 12 mit 0 beantwortet, dann steht alive oder wird "
        "0\n"
        "--json               dieselben Zeilen als ein JSON-Dokument (clause, result, figure, "
        "advice)\n");
}

} // namespace plcheck
