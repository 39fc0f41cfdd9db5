// The service's registration as the service control manager holds it: state, start type and the
// program it would run. A registered service whose program is gone is what an uninstall that
// went half-way leaves; the library's service start then fails without a word.
#include "machine_checks.h"

#include "texts.h"
#include "unique_handle.h"
#include "wide_text.h"

#include "pl_wire.h"

#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

namespace plcheck {
namespace {

const char* stateWord(DWORD state) noexcept {
    switch (state) {
    case SERVICE_STOPPED:
        return "stopped";
    case SERVICE_START_PENDING:
        return "starting";
    case SERVICE_STOP_PENDING:
        return "stopping";
    case SERVICE_RUNNING:
        return "running";
    case SERVICE_CONTINUE_PENDING:
        return "continuing";
    case SERVICE_PAUSE_PENDING:
        return "pausing";
    case SERVICE_PAUSED:
        return "paused";
    default:
        return "unknown state";
    }
}

const char* startTypeWord(DWORD startType) noexcept {
    switch (startType) {
    case SERVICE_AUTO_START:
        return "automatic start";
    case SERVICE_DEMAND_START:
        return "manual start";
    case SERVICE_DISABLED:
        return "disabled";
    default:
        return "system start";
    }
}

// The program file of a service command line: the quoted part; unquoted, the longest prefix
// before a blank that names an existing file (a path may hold blanks), or else the text up to the
// first ".exe" that ends a word, as the service manager reads a path that no longer exists.
std::wstring programOf(const std::wstring& commandLine) {
    if (!commandLine.empty() && commandLine[0] == L'"') {
        const std::size_t end = commandLine.find(L'"', 1);
        return commandLine.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
    }
    std::wstring found;
    for (std::size_t blank = commandLine.find(L' '); blank != std::wstring::npos;
         blank = commandLine.find(L' ', blank + 1)) {
        const std::wstring candidate = commandLine.substr(0, blank);
        if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) found = candidate;
    }
    if (!found.empty()) return found;
    std::wstring lower = commandLine;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
    for (std::size_t at = lower.find(L".exe"); at != std::wstring::npos;
         at = lower.find(L".exe", at + 1)) {
        const std::size_t end = at + 4;
        if (end == lower.size() || lower[end] == L' ') return commandLine.substr(0, end);
    }
    return commandLine.substr(0, commandLine.find(L' '));
}

} // namespace

void checkService(Report& report, const MachineState& state) {
    plwin::UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) {
        report.fail(
            "service",
            say("service manager cannot be opened (error ",
                "Dienststeuerung nicht erreichbar (Fehler ") +
                std::to_string(GetLastError()) + ")",
            say("Run plcheck on the machine itself, as a user who may query services.",
                "plcheck auf dem Rechner selbst als Benutzer starten, der Dienste abfragen darf."));
        return;
    }
    plwin::UniqueServiceHandle service(OpenServiceW(manager.get(), plwire::kServiceName,
                                                    SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG));
    if (!service) {
        const DWORD error = GetLastError();
        if (error != ERROR_SERVICE_DOES_NOT_EXIST) {
            report.fail(
                "service",
                say("cannot be opened (error ", "nicht zu oeffnen (Fehler ") +
                    std::to_string(error) + ")",
                say("Run plcheck as a user who may query the service \"Quennalux2\".",
                    "plcheck als Benutzer starten, der den Dienst \"Quennalux2\" abfragen darf."));
        } else if (state.serving) {
            report.warn("service",
                        say("not registered; a server serves outside the service manager",
                            "nicht eingetragen; ein Server laeuft ausserhalb der Dienststeuerung"),
                        say("Register the server as the service \"Quennalux2\" (PLServer "
                            "--install) so that applications can start it.",
                            "Den Server als Dienst \"Quennalux2\" eintragen (PLServer --install), "
                            "damit Anwendungen ihn starten koennen."));
        } else {
            report.fail("service", say("not registered", "nicht eingetragen"),
                        say("Install the server: the service \"Quennalux2\" is missing (PLServer "
                            "--install registers the reference server).",
                            "Den Server installieren: der Dienst \"Quennalux2\" fehlt (PLServer "
                            "--install traegt den Referenzserver ein)."));
        }
        return;
    }

    SERVICE_STATUS status{};
    const bool haveStatus = QueryServiceStatus(service.get(), &status) != 0;
    DWORD needed = 0;
    QueryServiceConfigW(service.get(), nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed > 0 ? needed : sizeof(QUERY_SERVICE_CONFIGW));
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    const bool haveConfig =
        QueryServiceConfigW(service.get(), config, static_cast<DWORD>(buffer.size()), &needed) != 0;

    std::string figure = say("registered, ", "eingetragen, ");
    figure += haveStatus ? stateWord(status.dwCurrentState) : "state unknown";
    figure += ", ";
    figure += haveConfig ? startTypeWord(config->dwStartType) : "start type unknown";
    const bool disabled = haveConfig && config->dwStartType == SERVICE_DISABLED;
    const bool running = haveStatus && status.dwCurrentState == SERVICE_RUNNING;
    if (disabled && !state.serving) {
        report.fail("service", figure,
                    say("Set the service's start type to manual or automatic: a disabled service "
                        "cannot be started by applications.",
                        "Starttyp des Dienstes auf manuell oder automatisch stellen: einen "
                        "deaktivierten Dienst koennen Anwendungen nicht starten."));
    } else if (!running && !state.serving) {
        report.warn("service", figure,
                    say("Start the service (applications also start it when they connect).",
                        "Den Dienst starten (Anwendungen starten ihn auch beim Verbinden)."));
    } else {
        report.ok("service", figure);
    }

    if (!haveConfig || config->lpBinaryPathName == nullptr) {
        report.fail("service.program",
                    say("program path cannot be read", "Programmpfad nicht lesbar"),
                    say("Register the service again (PLServer --install).",
                        "Den Dienst neu eintragen (PLServer --install)."));
        return;
    }
    const std::wstring program = programOf(config->lpBinaryPathName);
    const DWORD attributes = GetFileAttributesW(program.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        report.fail("service.program", utf8Of(program) + say(" does not exist", " existiert nicht"),
                    say("Reinstall the server: the service's program file is missing, so the "
                        "service cannot start.",
                        "Den Server neu installieren: die Programmdatei des Dienstes fehlt, er "
                        "kann nicht starten."));
    } else {
        report.ok("service.program", utf8Of(program));
    }
}

} // namespace plcheck
