// The command line of PLServer.exe as a record. Parsing is plain text work (no Win32), and keeps
// every option besides the mode word so --install can hand them on to the service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plserver {

enum class RunMode : std::uint8_t { kConsole, kService, kInstall, kUninstall, kHelp };

struct ServerOptions {
    RunMode mode = RunMode::kConsole;
    bool localNames = false;
    bool verbose = false;
    // Test-only faults: a request area below the contract's minimum, and a handshake that gives a
    // connected client's number again.
    bool allowSmallAreaForTests = false;
    bool reuseClientNumbersForTests = false;
    std::uint32_t areaSize = 0;
    std::int32_t version = 0;
    std::uint32_t firstClient = 0;
    std::uint32_t level = 0;
    std::uint32_t aliveMs = 0;
    std::uint32_t dropAfterMs = 0;
    std::uint8_t clientTrace = 0;
    std::wstring pipeName;
    std::vector<std::string> faults;            // control lines to run at start-up, already checked
    std::vector<std::wstring> serviceArguments; // the options above, as given
};

// Fills `out` (defaults first). Returns null, or a reason; `badArgument` then points at the
// argument that was refused (or is null).
const char* parseOptions(int argc, wchar_t** argv, ServerOptions& out,
                         const wchar_t** badArgument) noexcept;

// The arguments joined into one command-line tail, each quoted the way CommandLineToArgvW and
// the C runtime take it apart again.
std::wstring joinArguments(const std::vector<std::wstring>& arguments);

extern const char kUsageText[];

} // namespace plserver
