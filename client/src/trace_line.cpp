// Sending one trace line to the console window: the chunks of one line are sent under a lock,
// because the console joins chunks in arrival order and cannot tell senders apart, so lines of
// several threads must not interleave. Shared by the library and the desktop utility.
#include "trace.h"

#include "srw_guard.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace pl2 {
namespace {

constexpr wchar_t kConsoleTitle[] = L"StdOut1";
// A console that stops answering must not hold the application: each message gets this long.
constexpr UINT kMessageTimeoutMs = 1000;

SRWLOCK sendLock = SRWLOCK_INIT;

bool send(HWND window, UINT message, WPARAM first, LPARAM second, DWORD_PTR& answer) noexcept {
    return SendMessageTimeoutW(window, message, first, second, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                               kMessageTimeoutMs, &answer) != 0;
}

std::uint32_t littleEndian(const unsigned char* bytes) noexcept {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

} // namespace

void sendLine(const char* line) noexcept {
    const HWND window = FindWindowW(nullptr, kConsoleTitle);
    if (window == nullptr) return;
    plwin::SrwExclusiveGuard guard(sendLock);
    DWORD_PTR answer = 0;
    for (int query = 0; query < kTraceReadyQueries; ++query) {
        if (!send(window, kTraceReadyQuery, 0, 0, answer)) return;
        if (answer != 0) break;
    }
    const std::size_t length = strnlen(line, kTraceLineCapacity - 1);
    const std::size_t chunks = (length + 8) / 8;
    unsigned char bytes[kTraceLineCapacity + 8] = {};
    std::memcpy(bytes, line, length);
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        const unsigned char* at = bytes + chunk * 8;
        if (!send(window, kTraceChunk, littleEndian(at), static_cast<LPARAM>(littleEndian(at + 4)),
                  answer))
            return;
    }
}

} // namespace pl2
