// Parsing of PLServer.exe's command line. Numbers are decimal and range-checked; --fault lines are
// parsed here already, so a typo stops the server before it creates anything.
#include "options.h"

#include "control_command.h"
#include "reference_server.h"

#include "pl_wire.h"

#include <cerrno>
#include <cwchar>

namespace plserver {

const char kUsageText[] =
    "usage: PLServer [--console | --service | --install | --uninstall] [options]\n"
    "  --local-names      object names without the Global\\ prefix\n"
    "  --area-size N      bytes of the request area (default 1024, at least 800)\n"
    "  --version N        answer to the server-version request (default 30104)\n"
    "  --pipe NAME        control pipe (default \\\\.\\pipe\\Quennalux2-control)\n"
    "  --first-client N   number of the first client (default: from the start time)\n"
    "  --level N          interface level the handshake answers (default 3)\n"
    "  --alive-ms N       period of the clients' alive counters (default 100)\n"
    "  --drop-after-ms N  drop a client whose heartbeat stands this long (default 15000)\n"
    "  --client-trace N   trace level written for every new client (default 0)\n"
    "  --fault \"LINE\"     run a control command at start-up (repeatable)\n"
    "  --verbose          one line per handled request on stdout\n"
    "  --allow-small-area-for-tests\n"
    "                     let --area-size go below 800 (breaks the contract: tests only)\n"
    "  --reuse-client-numbers-for-tests\n"
    "                     give a connected client's number to the next handshake (tests only)\n";

namespace {

constexpr std::uint32_t kMaxAreaSize = 16u * 1024u * 1024u;
// The smallest area a test may ask for: the server's own view still spans a whole page.
constexpr std::uint32_t kSmallestTestAreaSize = 16;

// Takes the whole text or nothing: "12x" fails because the end pointer stops at the x, and an
// overflow fails through errno. wcstoll would skip leading blanks and accept a plus sign, so the
// first character is tested as well. A null text, meaning the option came last, is refused too.
// `value` may be overwritten even when the result is false, so use it after true alone.
bool parseNumber(const wchar_t* text, long long low, long long high, long long& value) noexcept {
    if (text == nullptr || *text == 0) return false;
    wchar_t* end = nullptr;
    errno = 0;
    value = std::wcstoll(text, &end, 10);
    return errno == 0 && end != nullptr && *end == 0 && value >= low && value <= high &&
           (*text == L'-' || (*text >= L'0' && *text <= L'9'));
}

bool toAscii(const wchar_t* text, std::string& out) {
    out.clear();
    for (; *text != 0; ++text) {
        // Below this limit the narrowing cast loses nothing. On false, `out` holds the part before
        // the refused character.
        if (*text > 0x7e) return false;
        out.push_back(static_cast<char>(*text));
    }
    return true;
}

// The options of the per-client side, all plain numbers.
const char* parseClientOption(std::wstring_view arg, const wchar_t* value,
                              ServerOptions& out) noexcept {
    long long number = 0;
    if (arg == L"--first-client") {
        if (!parseNumber(value, 1, UINT32_MAX, number))
            return "--first-client takes a number from 1 to 4294967295";
        out.firstClient = static_cast<std::uint32_t>(number);
    } else if (arg == L"--level") {
        if (!parseNumber(value, 0, UINT32_MAX, number))
            return "--level takes a number from 0 to 4294967295";
        out.level = static_cast<std::uint32_t>(number);
    } else if (arg == L"--alive-ms") {
        if (!parseNumber(value, kMinAliveMs, kMaxAliveMs, number))
            return "--alive-ms takes a number from 1 to 600000";
        out.aliveMs = static_cast<std::uint32_t>(number);
    } else if (arg == L"--drop-after-ms") {
        if (!parseNumber(value, 1, INT32_MAX, number))
            return "--drop-after-ms takes a number from 1 to 2147483647";
        out.dropAfterMs = static_cast<std::uint32_t>(number);
    } else {
        // The caller passes just the five names it matched, so what remains here is
        // --client-trace. A name added to that list needs its own branch above, or it would land
        // here.
        if (!parseNumber(value, 0, UINT8_MAX, number))
            return "--client-trace takes a number from 0 to 255";
        out.clientTrace = static_cast<std::uint8_t>(number);
    }
    return nullptr;
}

// Repeating the same mode word is accepted; a different second one is refused and leaves the first
// in place.
bool setMode(ServerOptions& out, RunMode mode, bool& modeSeen) noexcept {
    if (modeSeen && out.mode != mode) return false;
    out.mode = mode;
    modeSeen = true;
    return true;
}

} // namespace

const char* parseOptions(int argc, wchar_t** argv, ServerOptions& out,
                         const wchar_t** badArgument) noexcept {
    out = ServerOptions{};
    out.areaSize = kDefaultAreaSize;
    out.version = kDefaultVersion;
    out.pipeName = kDefaultPipeName;
    out.firstClient = kDefaultFirstClient;
    out.level = plwire::kInterfaceLevel;
    out.aliveMs = kDefaultAliveMs;
    out.dropAfterMs = kDefaultDropAfterMs;
    *badArgument = nullptr;
    bool modeSeen = false;

    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg = argv[i];
        *badArgument = argv[i];
        const wchar_t* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // A refused value is named itself; a missing one by its option.
        auto refuseValue = [&](const char* reason) {
            if (value != nullptr) *badArgument = value;
            return reason;
        };
        auto takeValue = [&]() {
            out.serviceArguments.emplace_back(argv[i]);
            out.serviceArguments.emplace_back(value);
            ++i;
        };

        if (arg == L"--console" || arg == L"--service" || arg == L"--install" ||
            arg == L"--uninstall") {
            const RunMode mode = arg == L"--console"   ? RunMode::kConsole
                                 : arg == L"--service" ? RunMode::kService
                                 : arg == L"--install" ? RunMode::kInstall
                                                       : RunMode::kUninstall;
            if (!setMode(out, mode, modeSeen))
                return "only one of --console, --service, "
                       "--install, --uninstall";
        } else if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
            out.mode = RunMode::kHelp;
            *badArgument = nullptr;
            return nullptr;
        } else if (arg == L"--local-names") {
            out.localNames = true;
            out.serviceArguments.emplace_back(argv[i]);
        } else if (arg == L"--allow-small-area-for-tests") {
            out.allowSmallAreaForTests = true;
            out.serviceArguments.emplace_back(argv[i]);
        } else if (arg == L"--reuse-client-numbers-for-tests") {
            out.reuseClientNumbersForTests = true;
            out.serviceArguments.emplace_back(argv[i]);
        } else if (arg == L"--verbose") {
            out.verbose = true;
            out.serviceArguments.emplace_back(argv[i]);
        } else if (arg == L"--area-size") {
            long long number = 0;
            // The lower limit is checked after the loop: the test-only option may come later.
            if (!parseNumber(value, kSmallestTestAreaSize, kMaxAreaSize, number)) {
                return refuseValue("--area-size takes a number from 800 to 16777216");
            }
            out.areaSize = static_cast<std::uint32_t>(number);
            takeValue();
        } else if (arg == L"--version") {
            long long number = 0;
            if (!parseNumber(value, INT32_MIN, INT32_MAX, number)) {
                return refuseValue("--version takes a 32-bit number");
            }
            out.version = static_cast<std::int32_t>(number);
            takeValue();
        } else if (arg == L"--first-client" || arg == L"--level" || arg == L"--alive-ms" ||
                   arg == L"--drop-after-ms" || arg == L"--client-trace") {
            if (const char* reason = parseClientOption(arg, value, out)) return refuseValue(reason);
            takeValue();
        } else if (arg == L"--pipe") {
            if (value == nullptr || std::wcsncmp(value, L"\\\\.\\pipe\\", 9) != 0 ||
                std::wcslen(value) <= 9 || std::wcslen(value) > 256) {
                return refuseValue("--pipe takes a name of the form \\\\.\\pipe\\NAME");
            }
            out.pipeName = value;
            takeValue();
        } else if (arg == L"--fault") {
            std::string line;
            ControlCommand command;
            if (value == nullptr || !toAscii(value, line))
                return refuseValue("--fault takes an ASCII line");
            if (const char* reason = parseControlLine(line, command)) return refuseValue(reason);
            out.faults.push_back(line);
            takeValue();
        } else {
            return "unknown option";
        }
    }
    *badArgument = nullptr;
    if (out.areaSize < plwire::kRequestAreaMinSize && !out.allowSmallAreaForTests)
        return "--area-size takes a number from 800 to 16777216";
    return nullptr;
}

std::wstring joinArguments(const std::vector<std::wstring>& arguments) {
    std::wstring line;
    for (const std::wstring& arg : arguments) {
        if (!line.empty()) line.push_back(L' ');
        // An empty argument must be quoted, or it would vanish from the joined line and shift
        // those after it.
        if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
            line += arg;
            continue;
        }
        // Backslashes are literal except before a quote, where they must be doubled.
        line.push_back(L'"');
        // Length of the current run of backslashes, held back until the next character shows
        // whether they need doubling.
        std::size_t backslashes = 0;
        for (wchar_t c : arg) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            // One backslash before a quote becomes 1 * 2 + 1 = 3: two that read back as one, and
            // one that escapes the quote. Before any other character the run is written unchanged.
            line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
            backslashes = 0;
            line.push_back(c);
        }
        // A run at the end stands before the closing quote: "C:\my dir\" needs its last backslash
        // doubled, or the closing quote would be read as part of the argument.
        line.append(backslashes * 2, L'\\');
        line.push_back(L'"');
    }
    return line;
}

} // namespace plserver
