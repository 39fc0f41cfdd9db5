// Helper threads for the mutex faults. Ownership of a Win32 mutex belongs to a thread, so only a
// thread of its own can hold it across control lines or end while owning it.
#include "mutex_faults.h"

#include "mutex_guard.h"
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

// Opens the mutex by name; 0 when it is open, else the reason.
DWORD openMutex(const char* mutexName, plwin::UniqueHandle& mutex) noexcept {
    mutex.reset(OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, mutexName));
    return mutex ? 0 : GetLastError();
}

// 0 when the wait made this thread the owner, abandoned or not; else the reason.
DWORD ownershipError(const plwin::MutexGuard& owned) noexcept {
    if (owned.owns()) return 0;
    return owned.outcome() == plwin::MutexWait::kTimedOut ? ERROR_TIMEOUT : owned.error();
}

} // namespace

DWORD MutexFaults::hold(const char* mutexName, DWORD ms) {
    auto handover = std::make_shared<Handover>();
    if (!handover->owned) return GetLastError();
    std::string name = mutexName;
    const HANDLE stop = stopEvent_;

    std::thread holder([handover, name, ms, stop]() {
        plwin::UniqueHandle mutex;
        handover->error = openMutex(name.c_str(), mutex);
        if (handover->error != 0) {
            SetEvent(handover->owned.get());
            return;
        }
        const plwin::MutexGuard owned(mutex.get(), kMutexWaitMs);
        handover->error = ownershipError(owned);
        SetEvent(handover->owned.get());
        if (handover->error != 0) return;
        WaitForSingleObject(stop, ms);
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
    // Waits at most kMutexWaitMs for the mutex, so the join is bounded.
    std::thread taker([&error, name]() {
        plwin::UniqueHandle mutex;
        error = openMutex(name.c_str(), mutex);
        if (error != 0) return;
        plwin::MutexGuard owned(mutex.get(), kMutexWaitMs);
        error = ownershipError(owned);
        // Ends owning the mutex: the next waiter gets WAIT_ABANDONED.
        owned.abandon();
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
