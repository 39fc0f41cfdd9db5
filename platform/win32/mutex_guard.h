// Ownership of a Win32 mutex for one scope: the one place that waits for a mutex and decides what
// an abandoned wait means.
#pragma once

#include <windows.h>

namespace plwin {

// How the wait ended.
enum class MutexWait {
    // This thread owns the mutex.
    kOwned,
    // This thread owns the mutex, but its previous owner ended while holding it: what the mutex
    // protects may be half-changed. Whether that is usable is the caller's decision.
    kAbandoned,
    // Another thread still held it when the wait ran out; nothing is owned.
    kTimedOut,
    // The wait itself failed (no mutex, a handle without SYNCHRONIZE); nothing is owned.
    kFailed,
};

// Waits once, at most waitMs milliseconds, for the mutex (0: only tries and never blocks, which is
// all a path that may run inside DllMain may do). After an owned or abandoned wait the guard gives
// the mutex back when it goes out of scope, on the thread that took it (unless abandon() said
// otherwise); after a time-out or a failure it does nothing. The handle stays the caller's and
// must outlive the guard.
class MutexGuard {
  public:
    MutexGuard(HANDLE mutex, DWORD waitMs) noexcept : mutex_(mutex) {
        result_ = mutex != nullptr ? ::WaitForSingleObject(mutex, waitMs) : WAIT_FAILED;
        if (result_ == WAIT_FAILED)
            error_ = mutex != nullptr ? ::GetLastError() : ERROR_INVALID_HANDLE;
    }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;
    ~MutexGuard() {
        if (owns()) ::ReleaseMutex(mutex_);
    }

    [[nodiscard]] MutexWait outcome() const noexcept {
        switch (result_) {
        case WAIT_OBJECT_0:
            return MutexWait::kOwned;
        case WAIT_ABANDONED:
            return MutexWait::kAbandoned;
        case WAIT_TIMEOUT:
            return MutexWait::kTimedOut;
        default:
            return MutexWait::kFailed;
        }
    }
    // Owned, abandoned or not: the protected data may be touched until the guard ends.
    [[nodiscard]] bool owns() const noexcept {
        return result_ == WAIT_OBJECT_0 || result_ == WAIT_ABANDONED;
    }
    [[nodiscard]] bool abandoned() const noexcept { return result_ == WAIT_ABANDONED; }
    // Lets go of the guard without giving the mutex back: the thread keeps owning it, and once it
    // ends the next waiter finds the mutex abandoned. Only a fault made on purpose wants this.
    void abandon() noexcept { result_ = WAIT_FAILED; }
    // What the wait returned and, after a failed wait, the error it left; for traces and reports.
    [[nodiscard]] DWORD waitResult() const noexcept { return result_; }
    [[nodiscard]] DWORD error() const noexcept { return error_; }

  private:
    HANDLE mutex_;
    DWORD result_ = WAIT_FAILED;
    DWORD error_ = 0;
};

} // namespace plwin
