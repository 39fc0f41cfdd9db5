// Diagnostic lines for the "StdOut1" console window. Formatting follows wvsprintfA (%s, %d, %x);
// nothing waits and nothing fails when no console is there.
#pragma once

namespace pl2 {

void trace(const char* format, ...) noexcept;

} // namespace pl2
