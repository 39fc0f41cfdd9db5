// The client side of the reference server's control channel: one line out, one line back.
// Used by plsrvctl.exe and by the tests.
#pragma once

#include <windows.h>

#include <cstddef>

namespace plserver {

// Sends `line` ('\n' is added when missing) and copies the reply line, without its '\n' and
// zero-terminated, into `reply`. Waits for a busy or not yet created pipe in bounded steps; the
// whole exchange takes at most about timeoutMs. Returns 0, or a Win32 error (ERROR_TIMEOUT,
// ERROR_FILE_NOT_FOUND when no server came, ERROR_INSUFFICIENT_BUFFER when the reply was cut).
int sendControlCommand(const wchar_t* pipeName, const char* line, char* reply,
                       std::size_t replyCapacity, DWORD timeoutMs) noexcept;

} // namespace plserver
