// The mark of a running server: a named mutex that only servers make and each owns for its life.
// The shared objects cannot serve as that mark, since clients keep them after a server is gone.
#pragma once

#include "unique_handle.h"

#include <windows.h>

namespace plserver {

class InstanceMutex {
  public:
    InstanceMutex() = default;
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;
    ~InstanceMutex() { release(); }

    // Makes and owns the mutex. Returns 0, ERROR_ALREADY_EXISTS when another server has it, or
    // another Win32 error.
    DWORD acquire(bool localNames) noexcept;
    // Call from the thread that acquired it; from another the handle still closes.
    void release() noexcept;
    [[nodiscard]] static const char* name(bool localNames) noexcept;

  private:
    plwin::UniqueHandle mutex_;
};

} // namespace plserver
