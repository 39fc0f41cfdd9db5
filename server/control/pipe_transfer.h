// One overlapped read or write on a pipe, bounded by a deadline: shared by both ends of the
// control channel, so neither can be held by a peer that stops answering.
#pragma once

#include <windows.h>

namespace plserver {

// Milliseconds left until deadline (a GetTickCount64 value), 0 when it has passed.
DWORD remainingMs(ULONGLONG deadline) noexcept;

// Runs one overlapped read or write to completion or until the deadline. Returns 0, or a Win32
// error (ERROR_TIMEOUT when the deadline passed; the operation is then cancelled and finished).
DWORD transfer(HANDLE pipe, HANDLE ioDone, bool write, void* buffer, DWORD length,
               ULONGLONG deadline, DWORD& transferred) noexcept;

} // namespace plserver
