// The trace console's command line: [--log FILE] [--title TEXT] [--help].
#pragma once

#include <string>

namespace tracecon {

struct Options {
    std::wstring logPath; // empty: no log
    std::wstring title;
    bool help = false;
};

inline constexpr wchar_t kUsageText[] =
    L"Usage: tracecon [--log FILE] [--title TEXT]\n"
    L"  --log FILE    append every line and CR LF to FILE\n"
    L"  --title TEXT  window title senders look for, default StdOut1\n";

// Fills `options`; on a bad command line returns the reason and leaves `options` partly filled.
// Returns an empty string when the line is good.
std::wstring parseCommandLine(int argc, const wchar_t* const* argv, Options& options);

} // namespace tracecon
