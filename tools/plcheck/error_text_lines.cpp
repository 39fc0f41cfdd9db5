// Classifying the lines of an error-text file the way the library's scanner treats them.
#include "error_text_lines.h"

#include <cstdint>
#include <set>

namespace plcheck {
namespace {

bool isBlank(char c) noexcept {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

enum class LineKind { kComment, kEntry, kSkipped };

struct ClassifiedLine {
    LineKind kind = LineKind::kComment;
    std::int64_t code = 0;
};

ClassifiedLine classify(std::string_view line) noexcept {
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    const std::size_t digitsStart = i;
    std::int64_t code = 0;
    // Beyond 32 bits the value stops growing, as the library's reading does.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        if (code <= 0xFFFFFFFFLL) code = code * 10 + (line[i] - '0');
    if (i == digitsStart) return {};
    ClassifiedLine out{LineKind::kSkipped, negative ? -code : code};
    const std::size_t marker = line.find(":=");
    if (marker == std::string_view::npos) return out;
    // The text runs to the end of the line or to a zero byte; carriage returns do not count.
    for (std::size_t j = marker + 2; j < line.size() && line[j] != '\0'; ++j) {
        if (line[j] != '\r') {
            out.kind = LineKind::kEntry;
            break;
        }
    }
    return out;
}

} // namespace

ErrorTextSummary summariseErrorTexts(std::string_view file) {
    ErrorTextSummary summary;
    std::set<std::int64_t> codes;
    std::size_t lineNumber = 0;
    while (!file.empty()) {
        ++lineNumber;
        const std::size_t end = file.find('\n');
        const std::string_view line = file.substr(0, end);
        file = end == std::string_view::npos ? std::string_view{} : file.substr(end + 1);
        const ClassifiedLine classified = classify(line);
        switch (classified.kind) {
        case LineKind::kEntry:
            if (codes.insert(classified.code).second)
                ++summary.entries;
            else
                summary.skippedLines.push_back(lineNumber);
            break;
        case LineKind::kSkipped:
            summary.skippedLines.push_back(lineNumber);
            break;
        case LineKind::kComment:
            break;
        }
    }
    return summary;
}

} // namespace plcheck
