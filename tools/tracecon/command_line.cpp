// Parsing the trace console's options. Each option that takes a value takes exactly one, and an
// empty value is refused: an empty title or log path is always a mistake.
#include "command_line.h"

#include "pl_trace_wire.h"

#include <string_view>

namespace tracecon {

std::wstring parseCommandLine(int argc, const wchar_t* const* argv, Options& options) {
    options.title = plwire::kTraceConsoleTitle;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view argument = argv[i];
        if (argument == L"--help" || argument == L"-h" || argument == L"/?") {
            options.help = true;
            continue;
        }
        std::wstring* target = nullptr;
        if (argument == L"--log") target = &options.logPath;
        if (argument == L"--title") target = &options.title;
        if (target == nullptr) return L"unknown argument \"" + std::wstring(argument) + L"\"";
        if (i + 1 >= argc || argv[i + 1][0] == L'\0')
            return std::wstring(argument) + L" needs a value";
        *target = argv[++i];
    }
    return {};
}

} // namespace tracecon
