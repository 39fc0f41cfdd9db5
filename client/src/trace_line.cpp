// Sending one trace line to the console window: the chunks of one line are sent under a lock,
// because the console joins chunks in arrival order and cannot tell senders apart, so lines of
// several threads must not interleave. Shared by the library and the desktop utility.
#include "trace.h"

#include "pl_trace_wire.h"
#include "srw_guard.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace pl2 {
namespace {

// A console that stops answering must not hold the application: each message gets this long.
constexpr UINT kMessageTimeoutMs = 1000;

SRWLOCK sendLock = SRWLOCK_INIT;

bool send(HWND window, UINT message, WPARAM first, LPARAM second, DWORD_PTR& answer) noexcept {
    return SendMessageTimeoutW(window, message, first, second, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                               kMessageTimeoutMs, &answer) != 0;
}

} // namespace

void sendLine(const char* line) noexcept {
    const HWND window = FindWindowW(nullptr, plwire::kTraceConsoleTitle);
    if (window == nullptr) return;
    plwin::SrwExclusiveGuard guard(sendLock);
    DWORD_PTR answer = 0;
    for (int query = 0; query < plwire::kTraceReadyQueries; ++query) {
        if (!send(window, plwire::kTraceReadyMessage, 0, 0, answer)) return;
        if (answer != 0) break;
    }
    const std::size_t length = strnlen(line, plwire::kTraceMaxLineLength);
    const std::size_t chunks = plwire::traceChunkCount(length);
    unsigned char bytes[plwire::kTraceLineCapacity / plwire::kTraceChunkBytes]
                       [plwire::kTraceChunkBytes] = {};
    std::memcpy(bytes, line, length);
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        const plwire::TraceChunkWords words = plwire::traceChunkWords(bytes[chunk]);
        if (!send(window, plwire::kTraceChunkMessage, words.first,
                  static_cast<LPARAM>(words.second), answer))
            return;
    }
}

} // namespace pl2
