// Classifying the lines of an error-text file the way the library's scanner treats them.
#include "error_text_lines.h"

namespace plcheck {
namespace {

bool isBlank(char c) noexcept {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

enum class LineKind { kComment, kEntry, kSkipped };

LineKind classify(std::string_view line) noexcept {
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size()) return LineKind::kComment;
    std::size_t digits = i;
    if (digits < line.size() && (line[digits] == '+' || line[digits] == '-')) ++digits;
    const std::size_t digitsStart = digits;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    const bool numbered = digits > digitsStart;
    const std::size_t marker = line.find(":=");
    if (!numbered)
        return marker == std::string_view::npos ? LineKind::kComment : LineKind::kSkipped;
    if (marker == std::string_view::npos) return LineKind::kSkipped;
    // The text runs to the end of the line or to a zero byte; carriage returns do not count.
    for (std::size_t j = marker + 2; j < line.size() && line[j] != '\0'; ++j)
        if (line[j] != '\r') return LineKind::kEntry;
    return LineKind::kSkipped;
}

} // namespace

ErrorTextSummary summariseErrorTexts(std::string_view file) {
    ErrorTextSummary summary;
    std::size_t lineNumber = 0;
    while (!file.empty()) {
        ++lineNumber;
        const std::size_t end = file.find('\n');
        const std::string_view line = file.substr(0, end);
        file = end == std::string_view::npos ? std::string_view{} : file.substr(end + 1);
        switch (classify(line)) {
        case LineKind::kEntry:
            ++summary.entries;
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
