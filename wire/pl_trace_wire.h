// The trace protocol spoken between a program that writes diagnostic lines (the client library,
// the desktop utility) and the trace console that shows them: the console's window title, the two
// messages and the layout of a line in eight-byte chunks, each carried as two little-endian words.
// Senders find the console by its title for every line; nothing waits for it when it is absent.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plwire {

inline constexpr wchar_t kTraceConsoleTitle[] = L"StdOut1";

// WM_USER + 201: the console answers non-zero when it takes text. A sender asks at most
// kTraceReadyQueries times and then sends the line all the same.
inline constexpr unsigned kTraceReadyMessage = 0x0400 + 201;
inline constexpr int kTraceReadyQueries = 256;
// WM_USER + 200: eight consecutive bytes of a line, bytes 0..3 in wParam and 4..7 in lParam.
inline constexpr unsigned kTraceChunkMessage = 0x0400 + 200;
static_assert(kTraceReadyMessage == 1225 && kTraceChunkMessage == 1224);

// A line is narrow text in the sender's ANSI code page, zero-terminated, at most
// kTraceMaxLineLength bytes before its terminator.
inline constexpr std::size_t kTraceLineCapacity = 512; // terminator included
inline constexpr std::size_t kTraceMaxLineLength = kTraceLineCapacity - 1;

inline constexpr std::size_t kTraceChunkBytes = 8;

// A line of length bytes travels in this many chunks: its terminator always lies in the last one,
// and the bytes after it there carry no meaning.
constexpr std::size_t traceChunkCount(std::size_t length) noexcept {
    return (length + kTraceChunkBytes) / kTraceChunkBytes;
}
static_assert(traceChunkCount(0) == 1 && traceChunkCount(7) == 1 && traceChunkCount(8) == 2);
static_assert(traceChunkCount(kTraceMaxLineLength) == kTraceLineCapacity / kTraceChunkBytes);

// The two message parameters of one chunk.
struct TraceChunkWords {
    std::uint32_t first;  // bytes 0..3
    std::uint32_t second; // bytes 4..7
};
static_assert(sizeof(TraceChunkWords) == kTraceChunkBytes);
static_assert(offsetof(TraceChunkWords, first) == 0 && offsetof(TraceChunkWords, second) == 4);

constexpr TraceChunkWords traceChunkWords(const unsigned char (&bytes)[kTraceChunkBytes]) noexcept {
    auto word = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) |
               static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    return {word(0), word(4)};
}

constexpr void traceChunkBytes(TraceChunkWords words,
                               unsigned char (&bytes)[kTraceChunkBytes]) noexcept {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(words.first >> (8 * i));
        bytes[4 + i] = static_cast<unsigned char>(words.second >> (8 * i));
    }
}

namespace trace_layout_check {
constexpr unsigned char kSample[kTraceChunkBytes] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 0};
static_assert(traceChunkWords(kSample).first == 0x44434241u);
static_assert(traceChunkWords(kSample).second == 0x00474645u);
constexpr bool roundTrips() noexcept {
    unsigned char back[kTraceChunkBytes] = {};
    traceChunkBytes(traceChunkWords(kSample), back);
    for (std::size_t i = 0; i < kTraceChunkBytes; ++i)
        if (back[i] != kSample[i]) return false;
    return true;
}
static_assert(roundTrips());
} // namespace trace_layout_check

} // namespace plwire
