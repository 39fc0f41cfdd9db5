// Diagnostic lines for an external console window titled "StdOut1": found by its title for
// every line, handed over in eight-byte chunks (the protocol is wire/pl_trace_wire.h). Nothing
// waits long and nothing fails when no console is there.
#pragma once

namespace pl2 {

// Formats with printf's rules (checked by the compiler) and sends the line, unless trace output
// is off.
void trace(const char* format, ...) noexcept __attribute__((format(gnu_printf, 1, 2)));

// Sends a ready line to the console window, if there is one.
void sendLine(const char* line) noexcept;

// The trace level from the registry value "protocol": one digit turns output to that level.
void readTraceLevel() noexcept;

} // namespace pl2
