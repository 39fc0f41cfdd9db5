// Text and JSON forms of a report.
#include "report_format.h"

#include <cstdio>

namespace plcheck {
namespace {

// Turns a finished report into text rows or a JSON document, both in plain ASCII. The text form
// replaces other bytes with question marks, while the JSON form decodes UTF-8 and escapes it, so
// only JSON keeps such characters. Both take the report's lines in their given order.
constexpr std::size_t kClauseColumn = 24;

std::string asciiOnly(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte >= 0x20 && byte < 0x7f ? c : '?');
    }
    return out;
}

// One UTF-8 sequence starting at text[i]; its code point, or U+FFFD for a broken one.
unsigned decodeUtf8(std::string_view text, std::size_t& i) {
    // Always consumes at least this byte, which guarantees that the loop in jsonString ends.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the lead's payload bits with 0x1F, 0x0F or 0x07. For C3 A4 that leaves 3, and (3 << 6)
    // | 0x24 gives 0xE4.
    unsigned code = lead & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed: C3 41 gives U+FFFD and then 'A'.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return code;
}

void appendEscape(std::string& out, unsigned unit) {
    char escape[8];
    // The mask limits the output to six characters and the terminator, which fit the buffer.
    std::snprintf(escape, sizeof escape, "\\u%04x", unit & 0xFFFF);
    out += escape;
}

} // namespace

std::string formatText(const Report& report) {
    std::string out;
    for (const CheckLine& line : report.lines()) {
        std::string row = outcomeWord(line.outcome);
        row.resize(6, ' ');
        row += asciiOnly(line.clause);
        // "mutex" ends at 11 and is padded to 24; a clause of 18 or more characters gets one space
        // instead.
        if (row.size() < kClauseColumn)
            row.resize(kClauseColumn, ' ');
        else
            row.push_back(' ');
        row += asciiOnly(line.figure);
        if (!line.advice.empty() && line.outcome != Outcome::kOk) {
            row += " -> ";
            row += asciiOnly(line.advice);
        }
        out += row;
        out.push_back('\n');
    }
    return out;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned code = decodeUtf8(text, i);
        if (code == '"' || code == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(code));
        } else if (code >= 0x20 && code < 0x7f) {
            out.push_back(static_cast<char>(code));
        } else if (code == '\n') {
            out += "\\n";
        } else if (code >= 0x10000) {
            const unsigned rest = code - 0x10000;
            appendEscape(out, 0xD800 + (rest >> 10));
            appendEscape(out, 0xDC00 + (rest & 0x3FF));
        } else {
            appendEscape(out, code);
        }
    }
    out.push_back('"');
    return out;
}

std::string formatJson(const Report& report) {
    std::string out = "{\"result\":";
    out += report.anyFailed() ? "\"FAIL\"" : "\"ok\"";
    out += ",\"checks\":[";
    bool first = true;
    for (const CheckLine& line : report.lines()) {
        if (!first) out.push_back(',');
        first = false;
        out += "\n  {\"clause\":" + jsonString(line.clause);
        out += ",\"result\":" + jsonString(outcomeWord(line.outcome));
        out += ",\"figure\":" + jsonString(line.figure);
        // Written even when empty or for an ok line, unlike in the text form, so each object has
        // the same keys.
        out += ",\"advice\":" + jsonString(line.advice) + "}";
    }
    out += "\n]}\n";
    return out;
}

} // namespace plcheck
