// The server's settings in the 32-bit registry view and the error-text files they lead to, read
// exactly as the library reads them: "Local" as the folder of PLORIN.TXT and its language
// variants, "protocol" as the trace level's first digit, "Server" as the server's program file.
#include "machine_checks.h"

#include "error_text_lines.h"
#include "language.h"
#include "machine_settings.h"
#include "texts.h"
#include "unique_handle.h"
#include "wide_text.h"

#include "pl_wire.h"

#include <windows.h>

#include <string>
#include <vector>

namespace plcheck {
namespace {

constexpr wchar_t kErrorTextFile[] = L"PLORIN.TXT";
// Larger error-text files are not what the server installs; the check reads no more.
constexpr DWORD kLargestTextFile = 4u * 1024u * 1024u;

bool readString(HKEY key, const wchar_t* name, std::wstring& out) {
    wchar_t value[pl2::kPathCapacity] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    out.assign(value);
    return true;
}

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool readWholeFile(const std::wstring& path, std::string& out) {
    plwin::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > kLargestTextFile) return false;
    out.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    return out.empty() ||
           (ReadFile(file.get(), out.data(), static_cast<DWORD>(out.size()), &read, nullptr) &&
            read == out.size());
}

std::wstring withBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\') folder.push_back(L'\\');
    return folder;
}

std::string lineList(const std::vector<std::size_t>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size() && i < 10; ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(lines[i]);
    }
    if (lines.size() > 10) out += ", ...";
    return out;
}

// One line per error-text file: PLORIN.TXT first, then each language variant in the folder.
void checkTextFiles(Report& report, const std::wstring& folder) {
    std::vector<std::wstring> files{kErrorTextFile};
    WIN32_FIND_DATAW found{};
    plwin::UniqueFindHandle find(
        FindFirstFileW((withBackslash(folder) + L"PLORIN_*.TXT").c_str(), &found));
    if (find) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                files.emplace_back(found.cFileName);
        } while (FindNextFileW(find.get(), &found));
    }
    for (const std::wstring& name : files) {
        const std::wstring path = withBackslash(folder) + name;
        const std::string shown = utf8Of(name);
        std::string bytes;
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            report.fail("texts", shown + say(" missing in the folder", " fehlt im Ordner"),
                        say("Install the error texts with the server: without PLORIN.TXT users see "
                            "\"PLERR\" and a number.",
                            "Die Fehlertexte mit dem Server installieren: ohne PLORIN.TXT sehen "
                            "Benutzer \"PLERR\" und eine Zahl."));
            continue;
        }
        if (!readWholeFile(path, bytes)) {
            report.fail(
                "texts", shown + say(" cannot be read", " nicht lesbar"),
                say("Give users read access to the file, or install it again.",
                    "Benutzern Lesezugriff auf die Datei geben oder sie neu installieren."));
            continue;
        }
        const ErrorTextSummary summary = summariseErrorTexts(bytes);
        std::string figure =
            shown + ": " + std::to_string(summary.entries) + say(" entries", " Eintraege");
        if (!summary.skippedLines.empty()) {
            figure +=
                say("; lines the library skips: ", "; Zeilen, die die Bibliothek uebergeht: ") +
                lineList(summary.skippedLines);
            report.fail(
                "texts", figure,
                say("Correct those lines to the form code:=text, drop a second line of a code, "
                    "or start a comment with a character that is not a digit.",
                    "Diese Zeilen in die Form Code:=Text bringen, eine zweite Zeile eines "
                    "Codes streichen oder Kommentare nicht mit einer Ziffer beginnen."));
        } else if (summary.entries == 0) {
            report.fail("texts", figure,
                        say("Install the server's error-text file again: this one holds no entry.",
                            "Die Fehlertextdatei des Servers neu installieren: diese enthaelt "
                            "keinen Eintrag."));
        } else {
            report.ok("texts", figure);
        }
    }
}

} // namespace

void checkSettings(Report& report) {
    plwin::UniqueRegKey key;
    const LONG opened = plwin::openMachineSettings(plwire::kSettingsKey, KEY_READ, key);
    const std::string setLocal =
        say("Set \"Local\" under HKLM\\Software\\Torvane\\Pellorin2 (32-bit view) to the folder of "
            "PLORIN.TXT; PLServer --install does.",
            "\"Local\" unter HKLM\\Software\\Torvane\\Pellorin2 (32-Bit-Ansicht) auf den Ordner "
            "von PLORIN.TXT setzen; PLServer --install tut es.");
    if (opened != ERROR_SUCCESS) {
        report.fail("settings.local",
                    say("the key HKLM\\Software\\Torvane\\Pellorin2 is missing",
                        "der Schluessel HKLM\\Software\\Torvane\\Pellorin2 fehlt"),
                    setLocal);
        report.ok("settings.protocol", say("off (not set)", "aus (nicht gesetzt)"));
        report.ok("settings.server", say("not set", "nicht gesetzt"));
        return;
    }

    std::wstring local;
    if (!readString(key.get(), L"Local", local) || local.empty()) {
        report.fail("settings.local", say("not set", "nicht gesetzt"), setLocal);
    } else if (!isFolder(local)) {
        report.fail(
            "settings.local", utf8Of(local) + say(" does not exist", " existiert nicht"),
            say("Point \"Local\" at the folder that holds PLORIN.TXT, or install the server again.",
                "\"Local\" auf den Ordner mit PLORIN.TXT setzen oder den Server neu "
                "installieren."));
    } else {
        report.ok("settings.local", utf8Of(local));
        checkTextFiles(report, local);
    }

    char protocol[2] = {};
    DWORD size = sizeof protocol;
    if (RegQueryValueExA(key.get(), "protocol", nullptr, nullptr, reinterpret_cast<BYTE*>(protocol),
                         &size) == ERROR_SUCCESS &&
        protocol[0] >= '1' && protocol[0] <= '9') {
        report.warn("settings.protocol",
                    say("trace level ", "Ablaufprotokoll Stufe ") + std::string(1, protocol[0]) +
                        say(": on", ": an"),
                    say("Set \"protocol\" to 0 once the diagnosis is done: trace lines cost every "
                        "request time.",
                        "\"protocol\" nach der Diagnose auf 0 setzen: Ablaufzeilen kosten jede "
                        "Anforderung Zeit."));
    } else {
        report.ok("settings.protocol", say("off", "aus"));
    }

    std::wstring server;
    if (!readString(key.get(), L"Server", server) || server.empty()) {
        report.ok("settings.server", say("not set", "nicht gesetzt"));
    } else if (GetFileAttributesW(server.c_str()) == INVALID_FILE_ATTRIBUTES) {
        report.warn(
            "settings.server", utf8Of(server) + say(" does not exist", " existiert nicht"),
            say("Set \"Server\" to the server's program file: PLUtil shows its date from there.",
                "\"Server\" auf die Programmdatei des Servers setzen: PLUtil zeigt deren Datum."));
    } else {
        report.ok("settings.server", utf8Of(server));
    }
}

void checkLanguage(Report& report) {
    pl2::determineLanguage();
    const std::wstring suffix = pl2::languageSuffix();
    std::string figure = suffix.empty() ? say("German (no suffix)", "Deutsch (kein Suffix)")
                                        : say("suffix ", "Suffix ") + utf8Of(suffix);
    plwin::UniqueRegKey key;
    std::wstring local;
    if (plwin::openMachineSettings(plwire::kSettingsKey, KEY_READ, key) == ERROR_SUCCESS &&
        readString(key.get(), L"Local", local) && !local.empty()) {
        const std::wstring path = withBackslash(local) + kErrorTextFile;
        if (path.size() < pl2::kPathCapacity) {
            wchar_t chosen[pl2::kPathCapacity] = {};
            path.copy(chosen, path.size());
            pl2::languagePath(chosen);
            figure += say(": texts from ", ": Texte aus ") + utf8Of(chosen);
        }
    }
    report.ok("language", figure);
}

} // namespace plcheck
