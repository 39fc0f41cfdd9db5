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
