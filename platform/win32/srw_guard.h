// Holds a slim reader/writer lock exclusively or shared for one scope; the lock itself is a plain
// SRWLOCK_INIT static, so it needs no construction at load time.
#pragma once

#include <windows.h>

namespace plwin {

class SrwExclusiveGuard {
  public:
    explicit SrwExclusiveGuard(SRWLOCK& lock) noexcept : lock_(lock) {
        AcquireSRWLockExclusive(&lock_);
    }
    ~SrwExclusiveGuard() { ReleaseSRWLockExclusive(&lock_); }
    SrwExclusiveGuard(const SrwExclusiveGuard&) = delete;
    SrwExclusiveGuard& operator=(const SrwExclusiveGuard&) = delete;

  private:
    SRWLOCK& lock_;
};

// Only tries: owns() says whether the lock was free and is now held. For paths that must never
// wait for another thread (a library unloading).
class SrwTryExclusiveGuard {
  public:
    explicit SrwTryExclusiveGuard(SRWLOCK& lock) noexcept
        : lock_(lock), owns_(TryAcquireSRWLockExclusive(&lock_) != FALSE) {}
    ~SrwTryExclusiveGuard() {
        if (owns_) ReleaseSRWLockExclusive(&lock_);
    }
    SrwTryExclusiveGuard(const SrwTryExclusiveGuard&) = delete;
    SrwTryExclusiveGuard& operator=(const SrwTryExclusiveGuard&) = delete;
    [[nodiscard]] bool owns() const noexcept { return owns_; }

  private:
    SRWLOCK& lock_;
    bool owns_;
};

class SrwSharedGuard {
  public:
    explicit SrwSharedGuard(SRWLOCK& lock) noexcept : lock_(lock) { AcquireSRWLockShared(&lock_); }
    ~SrwSharedGuard() { ReleaseSRWLockShared(&lock_); }
    SrwSharedGuard(const SrwSharedGuard&) = delete;
    SrwSharedGuard& operator=(const SrwSharedGuard&) = delete;

  private:
    SRWLOCK& lock_;
};

} // namespace plwin
