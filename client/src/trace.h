// Diagnostic lines for an external console window titled "StdOut1": found by its title for
// every line, handed over in eight-byte chunks. Nothing waits long and nothing fails when no
// console is there.
#pragma once

namespace pl2 {

inline constexpr unsigned kTraceReadyQuery = 1225; // WM_USER + 201
inline constexpr unsigned kTraceChunk = 1224;      // WM_USER + 200
inline constexpr int kTraceReadyQueries = 256;
inline constexpr unsigned kTraceLineCapacity = 512; // bytes, terminator included

// Formats with printf's rules (checked by the compiler) and sends the line, unless trace output
// is off.
void trace(const char* format, ...) noexcept __attribute__((format(gnu_printf, 1, 2)));

// Sends a ready line to the console window, if there is one.
void sendLine(const char* line) noexcept;

// The trace level from the registry value "protocol": one digit turns output to that level.
void readTraceLevel() noexcept;

} // namespace pl2
