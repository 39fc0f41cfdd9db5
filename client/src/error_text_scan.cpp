// The error-text line scanner.
#include "error_text_scan.h"

#include <cstring>

namespace pl2 {
namespace {

// The leading number of a line the way the C library reads one: blanks, a sign, digits; no
// number gives 0. Values beyond 32 bits stop growing instead of wrapping into another code.
std::int64_t leadingNumber(const char* line, std::size_t length) noexcept {
    std::size_t i = 0;
    while (i < length && (line[i] == ' ' || (line[i] >= '\t' && line[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < length && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    std::int64_t value = 0;
    for (; i < length && line[i] >= '0' && line[i] <= '9'; ++i)
        if (value <= 0xFFFFFFFFLL) value = value * 10 + (line[i] - '0');
    return negative ? -value : value;
}

} // namespace

bool ErrorTextScanner::feed(std::string_view bytes) noexcept {
    for (const char byte : bytes) {
        if (found_) return true;
        if (byte == '\n') {
            endLine();
        } else if (byte == '\r') {
            continue;
        } else if (byte == '\t') {
            const std::size_t next = (length_ / 8 + 1) * 8;
            while (length_ < next && length_ < kErrorLineChars) line_[length_++] = ' ';
        } else if (length_ < kErrorLineChars) {
            line_[length_++] = byte;
        }
    }
    return found_;
}

bool ErrorTextScanner::finish() noexcept {
    if (!found_ && length_ > 0) endLine();
    return found_;
}

void ErrorTextScanner::endLine() noexcept {
    const std::size_t length = length_;
    length_ = 0;
    if (leadingNumber(line_, length) != code_) return;
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if (line_[i] != ':' || line_[i + 1] != '=') continue;
        // The text runs to the end of the line or to a zero byte, whichever comes first.
        std::size_t copied = 0;
        for (std::size_t j = i + 2; j < length && copied < kErrorTextCapacity - 1; ++j) {
            if (line_[j] == '\0') break;
            text_[copied++] = line_[j];
        }
        text_[copied] = '\0';
        found_ = copied > 0;
        return;
    }
}

} // namespace pl2
