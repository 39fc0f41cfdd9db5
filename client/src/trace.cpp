// Trace output of the library: each line is formatted into a buffer of its own call and sent
// with sendLine (trace_line.cpp) unless the trace level is 0; the level comes from the registry.
#include "trace.h"

#include "client_state.h"
#include "machine_settings.h"
#include "pl_trace_wire.h"
#include "pl_wire.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace pl2 {

void trace(const char* format, ...) noexcept {
    if (traceLevel == 0) return;
    char line[plwire::kTraceLineCapacity];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    line[sizeof line - 1] = '\0';
    sendLine(line);
}

void readTraceLevel() noexcept {
    plwin::UniqueRegKey key;
    if (plwin::openMachineSettings(plwire::kSettingsKey, KEY_READ, key) != ERROR_SUCCESS) return;
    // Two bytes: one digit and its terminator; a longer value does not fit and leaves it off.
    char value[2] = {};
    DWORD size = sizeof value;
    if (RegQueryValueExA(key.get(), state.protocolValueName, nullptr, nullptr,
                         reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
        value[0] >= '0' && value[0] <= '9')
        traceLevel = static_cast<std::uint8_t>(value[0] - '0');
}

} // namespace pl2
