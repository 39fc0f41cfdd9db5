// Deadline-bounded pipe transfers.
#include "pipe_transfer.h"

namespace plserver {

// Runs one overlapped operation at a time and waits on its event for no longer than the deadline
// allows. The deadline is absolute, so several transfers can share one time budget.
DWORD remainingMs(ULONGLONG deadline) noexcept {
    const ULONGLONG current = GetTickCount64();
    // Comparing first keeps the unsigned subtraction from wrapping to a huge wait.
    return current >= deadline ? 0 : static_cast<DWORD>(deadline - current);
}

DWORD transfer(HANDLE pipe, HANDLE ioDone, bool write, void* buffer, DWORD length,
               ULONGLONG deadline, DWORD& transferred) noexcept {
    OVERLAPPED overlapped{};
    overlapped.hEvent = ioDone;
    ResetEvent(ioDone);
    transferred = 0;
    const BOOL done = write ? WriteFile(pipe, buffer, length, nullptr, &overlapped)
                            : ReadFile(pipe, buffer, length, nullptr, &overlapped);
    if (!done && GetLastError() != ERROR_IO_PENDING) return GetLastError();
    // An operation that finished at once skips the wait; its byte count still comes from
    // GetOverlappedResult below.
    if (!done && WaitForSingleObject(ioDone, remainingMs(deadline)) != WAIT_OBJECT_0) {
        CancelIo(pipe);
        // The cancelled operation still completes; the buffer must outlive it.
        GetOverlappedResult(pipe, &overlapped, &transferred, TRUE);
        return ERROR_TIMEOUT;
    }
    if (!GetOverlappedResult(pipe, &overlapped, &transferred, FALSE)) return GetLastError();
    return 0;
}

} // namespace plserver
