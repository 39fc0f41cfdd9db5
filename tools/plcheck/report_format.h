// The report as text for a person (one line per check) and as one JSON document for CI systems.
// Both are plain ASCII: anything else in a figure is written as '?' in the text form and as a
// \u escape in JSON, so the output reads the same on a console, in a pipe and in a file.
#pragma once

#include "check_report.h"

#include <string>
#include <string_view>

namespace plcheck {

// "FAIL  area.size  512 bytes -> <advice>\n" per line.
[[nodiscard]] std::string formatText(const Report& report);

// {"result":"FAIL","checks":[{"clause":...,"result":...,"figure":...,"advice":...},...]}
[[nodiscard]] std::string formatJson(const Report& report);

// A JSON string literal of text (UTF-8 in, quotes included).
[[nodiscard]] std::string jsonString(std::string_view text);

} // namespace plcheck
