// plsrvctl.exe: sends one control command to a running reference server and prints the reply.
// Exit code 0 for OK, 1 for ERR (or a bad command line), 2 when the server cannot be reached.
#include "control_client.h"
#include "reference_server.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

// Reads the leading options, joins the other arguments into one line, and sends it in a single
// exchange over the control pipe. The start of the reply decides the exit code.
constexpr DWORD kDefaultTimeoutMs = 5000;

int usage() {
    std::fprintf(stderr, "usage: plsrvctl [--pipe NAME] [--timeout MS] <command words...>\n"
                         "  e.g. plsrvctl ping | plsrvctl delay 11 500 | plsrvctl count 100\n");
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring pipeName = plserver::kDefaultPipeName;
    DWORD timeoutMs = kDefaultTimeoutMs;
    int first = 1;
    while (first < argc) {
        if (std::wcscmp(argv[first], L"--pipe") == 0 && first + 1 < argc) {
            pipeName = argv[first + 1];
            first += 2;
        } else if (std::wcscmp(argv[first], L"--timeout") == 0 && first + 1 < argc) {
            timeoutMs = static_cast<DWORD>(std::wcstoul(argv[first + 1], nullptr, 10));
            first += 2;
        } else {
            // The first argument not taken as an option ends the loop, so options count only ahead
            // of the command words.
            break;
        }
    }
    if (first >= argc) return usage();

    std::string line;
    for (int i = first; i < argc; ++i) {
        // Arguments delay, 11 and 500 become "delay 11 500", with no space in front.
        if (!line.empty()) line.push_back(' ');
        for (const wchar_t* c = argv[i]; *c != 0; ++c) {
            if (*c > 0x7e) {
                std::fprintf(stderr, "plsrvctl: commands are ASCII\n");
                return 1;
            }
            // The check above leaves only values up to 0x7e, so narrowing to char loses nothing.
            line.push_back(static_cast<char>(*c));
        }
    }

    char reply[plserver::kMaxControlReplyLength + 1];
    const int error = plserver::sendControlCommand(pipeName.c_str(), line.c_str(), reply,
                                                   sizeof reply, timeoutMs);
    // A cut reply still holds its terminated beginning, so it is printed and judged like a whole
    // one.
    if (error != 0 && error != ERROR_INSUFFICIENT_BUFFER) {
        std::fprintf(stderr, "plsrvctl: server not reachable on %ls (error %d)\n", pipeName.c_str(),
                     error);
        return 2;
    }
    std::printf("%s\n", reply);
    return std::strncmp(reply, "OK", 2) == 0 ? 0 : 1;
}
