// Parsing of control lines: words separated by blanks, decimal numbers only, every range checked
// here so the code that acts on a command can trust it.
#include "control_command.h"

#include "reference_server.h"

#include <charconv>
#include <cstddef>

namespace plserver {
namespace {

// Turns a control line into a ControlCommand, or into a reason why it is refused. parseControlLine
// checks the bytes, splits the line and handles the verbs for the whole server and for one command
// code; other verbs go on to parseHandshakeLine and from there to parseClientLine, where an
// unknown one ends. Success is a null pointer and failure a string literal, so callers have
// nothing to free. After a refusal the command may be half filled and must not be used.
constexpr std::size_t kMaxWords = 4;

// The words are views into the caller's line, so they hold only while that line does. Entries from
// count on stay empty.
struct Words {
    std::string_view word[kMaxWords];
    std::size_t count = 0;
    bool tooMany = false;
};

bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t';
}

// Runs of blanks count as one separator, so " relay  3 5  7 " gives four words. With "notify 1 2 3
// 4" count stays 4 and tooMany is set.
Words splitWords(std::string_view line) noexcept {
    Words words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        // Trailing blanks end here; without this check they would add an empty last word.
        if (i == line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        // Tested before the store, so a fifth word cannot write past the array. It is flagged, not
        // dropped, so that expectWords can refuse the line.
        if (words.count == kMaxWords) {
            words.tooMany = true;
            break;
        }
        words.word[words.count++] = line.substr(start, i - start);
    }
    return words;
}

// A whole word as a decimal number in [low, high]; a minus sign only where low < 0, no plus.
bool parseNumber(std::string_view text, std::int64_t low, std::int64_t high,
                 std::int64_t& value) noexcept {
    // The sign is refused up front because "-0" would otherwise parse as 0 and pass the range
    // check.
    if (text.empty() || (text.front() == '-' && low >= 0)) return false;
    const char* end = text.data() + text.size();
    // from_chars reports overflow instead of wrapping and stops at the first character that does
    // not fit, so "12x" leaves ptr short of end and is refused. 4294967296 fits the 64-bit value
    // and is caught by the range check, not cut to 0.
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end && value >= low && value <= high;
}

// Leaves surplus words to the expectWords call that follows it. Running first, it can name the
// missing code instead of the general "missing argument".
const char* parseCommandCode(const Words& words, ControlCommand& out) noexcept {
    if (words.count < 2) return "missing command code";
    std::int64_t value = 0;
    if (!parseNumber(words.word[1], 0, UINT32_MAX, value)) return "command code is not a number";
    out.command = static_cast<std::uint32_t>(value);
    return nullptr;
}

// Callers pass 0 or INT32_MIN as low, and the upper bound is INT32_MAX, so the cast keeps the
// value.
const char* parseAmount(std::string_view text, std::int64_t low, const char* reason,
                        ControlCommand& out) noexcept {
    std::int64_t value = 0;
    if (!parseNumber(text, low, INT32_MAX, value)) return reason;
    out.amount = static_cast<std::int32_t>(value);
    return nullptr;
}

const char* expectWords(const Words& words, std::size_t count) noexcept {
    if (words.count < count) return "missing argument";
    if (words.count > count || words.tooMany) return "too many arguments";
    return nullptr;
}

// Checks the form alone; whether a client has this number is found out later, in ClientTable.
const char* parseClient(const Words& words, ControlCommand& out) noexcept {
    if (words.count < 2) return "missing client number";
    std::int64_t value = 0;
    if (!parseNumber(words.word[1], 0, UINT32_MAX, value)) return "client number is not a number";
    out.client = static_cast<std::uint32_t>(value);
    return nullptr;
}

// An int32 the peer reads as "something pending", so 0 is refused.
const char* parseNonZero(std::string_view text, const char* reason, std::int32_t& out) noexcept {
    std::int64_t value = 0;
    // Testing the parsed value, not the text, also refuses "00" and "-0".
    if (!parseNumber(text, INT32_MIN, INT32_MAX, value) || value == 0) return reason;
    out = static_cast<std::int32_t>(value);
    return nullptr;
}

// The verbs that act on one client: "<verb> <client> ...".
const char* parseClientLine(const Words& words, ControlCommand& out) noexcept {
    const std::string_view verb = words.word[0];
    std::int64_t value = 0;
    if (verb == "signal" || verb == "peek") {
        out.verb = verb == "signal" ? ControlVerb::kSignal : ControlVerb::kPeek;
        if (const char* reason = parseClient(words, out)) return reason;
        return expectWords(words, 2);
    }
    if (verb == "notify" || verb == "notify-quiet") {
        out.verb = ControlVerb::kNotify;
        // Both spellings share one verb and differ in this flag alone.
        out.quiet = verb == "notify-quiet";
        // The order decides the reason: "notify" alone lacks a client number, "notify 1 2" lacks
        // an argument. The count must hold before words 2 and 3 are read, or a missing word would
        // be reported as a bad number.
        if (const char* reason = parseClient(words, out)) return reason;
        if (const char* reason = expectWords(words, 4)) return reason;
        if (!parseNumber(words.word[2], 1, 256, value))
            return "slot must be a number from 1 to 256";
        out.amount = static_cast<std::int32_t>(value);
        return parseNonZero(words.word[3], "entry must be a non-zero 32-bit number", out.value);
    }
    if (verb == "relay" || verb == "relay-quiet") {
        out.verb = ControlVerb::kRelay;
        out.quiet = verb == "relay-quiet";
        if (const char* reason = parseClient(words, out)) return reason;
        if (const char* reason = expectWords(words, 4)) return reason;
        if (const char* reason =
                parseNonZero(words.word[2], "value must be a non-zero 32-bit number", out.value)) {
            return reason;
        }
        // Unlike the value before it, the word may be 0.
        if (!parseNumber(words.word[3], 0, UINT16_MAX, value))
            return "word must be a number from 0 to 65535";
        out.word = static_cast<std::uint16_t>(value);
        return nullptr;
    }
    if (verb == "burst") {
        out.verb = ControlVerb::kBurst;
        if (const char* reason = parseClient(words, out)) return reason;
        if (const char* reason = expectWords(words, 3)) return reason;
        if (!parseNumber(words.word[2], 1, 256, value))
            return "count must be a number from 1 to 256";
        out.amount = static_cast<std::int32_t>(value);
        return nullptr;
    }
    if (verb == "tracelevel") {
        out.verb = ControlVerb::kTraceLevel;
        if (const char* reason = parseClient(words, out)) return reason;
        if (const char* reason = expectWords(words, 3)) return reason;
        if (!parseNumber(words.word[2], 0, UINT8_MAX, value))
            return "trace level must be a number from 0 to 255";
        out.amount = static_cast<std::int32_t>(value);
        return nullptr;
    }
    if (verb == "alive") {
        out.verb = ControlVerb::kAlive;
        if (const char* reason = parseClient(words, out)) return reason;
        if (const char* reason = expectWords(words, 3)) return reason;
        const std::string_view mode = words.word[2];
        if (mode == "freeze") {
            out.alive = AliveMode::kFreeze;
        } else if (mode == "zero") {
            out.alive = AliveMode::kZero;
        } else if (mode == "run") {
            out.alive = AliveMode::kRun;
        } else {
            return "alive takes freeze, zero or run";
        }
        return nullptr;
    }
    // Verbs unknown to the callers too end up here, since this parser is last in the chain.
    return "unknown command word";
}

// Settings of the handshake and the alive ticker.
const char* parseHandshakeLine(const Words& words, ControlCommand& out) noexcept {
    const std::string_view verb = words.word[0];
    std::int64_t value = 0;
    if (verb == "handshake-level") {
        out.verb = ControlVerb::kHandshakeLevel;
        if (const char* reason = expectWords(words, 2)) return reason;
        if (!parseNumber(words.word[1], 0, UINT32_MAX, value))
            return "level must be a number from 0 to 4294967295";
        // The level has its own unsigned field, as amount is filled as a signed 32-bit number and
        // could not hold 4294967295.
        out.level = static_cast<std::uint32_t>(value);
        return nullptr;
    }
    if (verb == "handshake-fault") {
        out.verb = ControlVerb::kHandshakeFault;
        if (const char* reason = expectWords(words, 2)) return reason;
        const std::string_view mode = words.word[1];
        if (mode == "none") {
            out.handshakeFault = HandshakeFault::kNone;
        } else if (mode == "no-event") {
            out.handshakeFault = HandshakeFault::kNoEvent;
        } else if (mode == "no-area") {
            out.handshakeFault = HandshakeFault::kNoArea;
        } else if (mode == "small-area") {
            out.handshakeFault = HandshakeFault::kSmallArea;
        } else {
            return "handshake-fault takes none, no-event, no-area or small-area";
        }
        return nullptr;
    }
    if (verb == "alive-rate") {
        out.verb = ControlVerb::kAliveRate;
        if (const char* reason = expectWords(words, 2)) return reason;
        // The bounds come from constants but the reason spells them out, so a change to one needs
        // the other.
        if (!parseNumber(words.word[1], kMinAliveMs, kMaxAliveMs, value))
            return "ms must be a number from 1 to 600000";
        out.amount = static_cast<std::int32_t>(value);
        return nullptr;
    }
    return parseClientLine(words, out);
}

} // namespace

const char* parseControlLine(std::string_view line, ControlCommand& out) noexcept {
    // The channel cuts the line at the newline, so a client that ends lines with CR LF leaves a
    // CR, which the byte check below would refuse. It comes off before the length test and does
    // not count towards the limit.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxControlLineLength) return "line too long";
    for (char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab passes because it separates words; 0x7f is refused with the bytes above it.
        if ((byte < 0x20 && c != '\t') || byte > 0x7e)
            return "line holds a control or non-ASCII byte";
    }

    const Words words = splitWords(line);
    if (words.count == 0) return "empty line";
    const std::string_view verb = words.word[0];
    // Clears what an earlier line left in the command, such as quiet. The refusals above return
    // before this and leave out as it was.
    out = ControlCommand{};

    struct NoArgument {
        std::string_view word;
        ControlVerb verb;
    };
    static constexpr NoArgument kBare[] = {
        {"ping", ControlVerb::kPing},   {"abandon", ControlVerb::kAbandon},
        {"last", ControlVerb::kLast},   {"quit", ControlVerb::kQuit},
        {"hello", ControlVerb::kHello}, {"clients", ControlVerb::kClients}};
    for (const auto& bare : kBare) {
        if (verb != bare.word) continue;
        out.verb = bare.verb;
        return expectWords(words, 1);
    }

    struct CommandOnly {
        std::string_view word;
        ControlVerb verb;
    };
    static constexpr CommandOnly kPerCommand[] = {{"silent", ControlVerb::kSilent},
                                                  {"crash", ControlVerb::kCrash},
                                                  {"count", ControlVerb::kCount},
                                                  {"untouched", ControlVerb::kUntouched}};
    for (const auto& each : kPerCommand) {
        if (verb != each.word) continue;
        out.verb = each.verb;
        if (const char* reason = parseCommandCode(words, out)) return reason;
        return expectWords(words, 2);
    }

    if (verb == "clear") {
        // "all" is looked for before the code is parsed, or it would be refused as not a number.
        // "clear all 5" is still refused, by the word count.
        if (words.count >= 2 && words.word[1] == "all") {
            out.verb = ControlVerb::kClearAll;
            return expectWords(words, 2);
        }
        out.verb = ControlVerb::kClear;
        if (const char* reason = parseCommandCode(words, out)) return reason;
        return expectWords(words, 2);
    }
    if (verb == "delay" || verb == "result") {
        const bool isDelay = verb == "delay";
        out.verb = isDelay ? ControlVerb::kDelay : ControlVerb::kResult;
        if (const char* reason = parseCommandCode(words, out)) return reason;
        if (const char* reason = expectWords(words, 3)) return reason;
        // Both store into amount but differ in range: "delay 7 1500" gives command 7 and amount
        // 1500, "result 7 -3" gives amount -3, and "delay 7 -3" is refused.
        return isDelay
                   ? parseAmount(words.word[2], 0, "ms must be a number from 0 to 2147483647", out)
                   : parseAmount(words.word[2], INT32_MIN, "result is not a 32-bit number", out);
    }
    if (verb == "hold") {
        out.verb = ControlVerb::kHold;
        if (const char* reason = expectWords(words, 2)) return reason;
        return parseAmount(words.word[1], 0, "ms must be a number from 0 to 2147483647", out);
    }
    if (verb == "up") {
        out.verb = ControlVerb::kUp;
        if (const char* reason = expectWords(words, 2)) return reason;
        // Compared as text, so "01" is refused; for "1" the subtraction of '0' gives amount 1.
        if (words.word[1] == "0" || words.word[1] == "1") {
            out.amount = words.word[1][0] - '0';
            return nullptr;
        }
        return "up takes 0 or 1";
    }
    if (verb == "version") {
        out.verb = ControlVerb::kVersion;
        if (const char* reason = expectWords(words, 2)) return reason;
        return parseAmount(words.word[1], INT32_MIN, "version is not a 32-bit number", out);
    }
    return parseHandshakeLine(words, out);
}

} // namespace plserver
