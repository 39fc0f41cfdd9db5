// plcheck's command line as a record; parsing is plain text work without windows.h.
#pragma once

#include <string>
#include <vector>

namespace plcheck {

struct CheckOptions {
    bool help = false;
    bool connect = false;
    bool contract = false;
    bool json = false;
    bool allowEnd = false;
    bool expectNotification = false;
    std::wstring controlPipe; // the reference server's control pipe, for the notification clause
};

// Null, or the reason the arguments are refused.
[[nodiscard]] const char* parseCommandLine(const std::vector<std::wstring>& arguments,
                                           CheckOptions& out);

// The --help text: the options and every check with its clause name.
[[nodiscard]] std::string helpText();

} // namespace plcheck
