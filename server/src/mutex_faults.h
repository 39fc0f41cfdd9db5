// The "hold" and "abandon" faults: helper threads that take the request mutex the way a client
// would, to show a client a busy server or a mutex whose owner died.
#pragma once

#include <windows.h>

#include <mutex>
#include <thread>
#include <vector>

namespace plserver {

class MutexFaults {
  public:
    explicit MutexFaults(HANDLE stopEvent) noexcept : stopEvent_(stopEvent) {}
    MutexFaults(const MutexFaults&) = delete;
    MutexFaults& operator=(const MutexFaults&) = delete;
    ~MutexFaults() { joinAll(); }

    // Returns 0 once a helper thread owns the mutex (it lets go after `ms`, or at once when the
    // server stops), or a Win32 error: the mutex is missing, or it stayed busy for 10 s.
    DWORD hold(const char* mutexName, DWORD ms);
    // Returns 0 once a helper thread has taken the mutex and ended without releasing it.
    DWORD abandon(const char* mutexName);
    void joinAll() noexcept;

  private:
    HANDLE stopEvent_;
    std::mutex lock_;
    std::vector<std::thread> holders_;
};

} // namespace plserver
