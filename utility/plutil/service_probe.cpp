// One question per process, answered into a value that lives as long as the process: a thread
// that outlasts its wait may still write it, and nobody reads it after that wait.
#include "service_probe.h"

#include "unique_handle.h"
#include "util_state.h"

#include <atomic>

namespace {

constexpr DWORD kProbeWaitMs = 5000;

enum class Answer : int { pending, registered, absent };

std::atomic<Answer> answer{Answer::pending};
plwin::UniqueHandle probeThread;

bool serviceRegistered() noexcept {
    plwin::UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return false;
    plwin::UniqueServiceHandle service(OpenServiceW(manager.get(), kServiceName, GENERIC_EXECUTE));
    return static_cast<bool>(service);
}

DWORD WINAPI probe(void*) {
    answer.store(serviceRegistered() ? Answer::registered : Answer::absent);
    return 0;
}

} // namespace

void startServiceProbe() noexcept {
    if (probeThread) return;
    probeThread.reset(CreateThread(nullptr, 0, probe, nullptr, 0, nullptr));
}

bool awaitServiceRegistered() noexcept {
    if (!probeThread) return serviceRegistered();
    const bool ended = WaitForSingleObject(probeThread.get(), kProbeWaitMs) == WAIT_OBJECT_0;
    probeThread.reset();
    return ended && answer.load() == Answer::registered;
}
