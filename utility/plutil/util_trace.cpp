// The utility's own trace lines: always sent to the trace console, whatever the client library's
// trace level; the sending itself is the client library's protocol code.
#include "util_state.h"

#include "pl_trace_wire.h"
#include "trace.h"

#include <cstdarg>
#include <cstdio>

void utilTrace(const char* format, ...) noexcept {
    char line[plwire::kTraceLineCapacity];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    line[sizeof line - 1] = '\0';
    pl2::sendLine(line);
}
