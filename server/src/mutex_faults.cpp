// Helper threads for the mutex faults. Ownership of a Win32 mutex belongs to a thread, so only a
// thread of its own can hold it across control lines or end while owning it.
#include "mutex_faults.h"

#include "unique_handle.h"

#include <memory>
#include <string>

namespace plserver {
namespace {

constexpr DWORD kMutexWaitMs = 10000;
// Slack over kMutexWaitMs so the helper always answers before the channel gives up on it.
constexpr DWORD kOwnedWaitMs = kMutexWaitMs + 2000;

// What a helper tells the channel thread: filled in before `owned` is set.
struct Handover {
    plwin::UniqueHandle owned{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    DWORD error = 0;
};

// Opens the mutex by name and waits for it; 0 when this thread now owns it.
DWORD takeMutex(const char* mutexName, plwin::UniqueHandle& mutex) noexcept {
    mutex.reset(OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, mutexName));
    if (!mutex) return GetLastError();
    const DWORD outcome = WaitForSingleObject(mutex.get(), kMutexWaitMs);
    if (outcome == WAIT_OBJECT_0 || outcome == WAIT_ABANDONED) return 0;
    return outcome == WAIT_TIMEOUT ? ERROR_TIMEOUT : GetLastError();
}

} // namespace

DWORD MutexFaults::hold(const char* mutexName, DWORD ms) {
    auto handover = std::make_shared<Handover>();
    if (!handover->owned) return GetLastError();
    std::string name = mutexName;
    const HANDLE stop = stopEvent_;

    std::thread holder([handover, name, ms, stop]() {
        plwin::UniqueHandle mutex;
        handover->error = takeMutex(name.c_str(), mutex);
        SetEvent(handover->owned.get());
        if (handover->error != 0) return;
        WaitForSingleObject(stop, ms);
        ReleaseMutex(mutex.get());
    });
    {
        std::lock_guard guard(lock_);
        holders_.push_back(std::move(holder));
    }
    if (WaitForSingleObject(handover->owned.get(), kOwnedWaitMs) != WAIT_OBJECT_0) {
        return ERROR_TIMEOUT;
    }
    return handover->error;
}

DWORD MutexFaults::abandon(const char* mutexName) {
    DWORD error = 0;
    std::string name = mutexName;
    // Waits at most kMutexWaitMs inside takeMutex, so the join is bounded.
    std::thread taker([&error, name]() {
        plwin::UniqueHandle mutex;
        error = takeMutex(name.c_str(), mutex);
        // Ends owning the mutex: the next waiter gets WAIT_ABANDONED.
    });
    taker.join();
    return error;
}

void MutexFaults::joinAll() noexcept {
    std::lock_guard guard(lock_);
    for (std::thread& holder : holders_) {
        if (holder.joinable()) holder.join();
    }
    holders_.clear();
}

} // namespace plserver
