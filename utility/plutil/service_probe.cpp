// One question per process, answered into a value that lives as long as the process; the thread
// is collected once it has ended, however late that is.
#include "service_probe.h"

#include "pl_wire.h"
#include "unique_handle.h"
#include "util_state.h"

#include <atomic>

namespace {

std::atomic<ServiceAnswer> answer{ServiceAnswer::kPending};
plwin::UniqueHandle probeThread;
ULONGLONG questionTick = 0;

bool serviceRegistered() noexcept {
    plwin::UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return false;
    plwin::UniqueServiceHandle service(
        OpenServiceW(manager.get(), plwire::kServiceName, GENERIC_EXECUTE));
    return static_cast<bool>(service);
}

ServiceAnswer ask() noexcept {
    return serviceRegistered() ? ServiceAnswer::kRegistered : ServiceAnswer::kAbsent;
}

// The main window hears of the answer, so that the state line can tell it without waiting for a
// menu update.
DWORD WINAPI probe(void*) {
    answer.store(ask());
    if (const HWND window = utilState().frame) PostMessageW(window, kServiceAnsweredMessage, 0, 0);
    return 0;
}

} // namespace

void startServiceProbe() noexcept {
    if (probeThread) return;
    questionTick = GetTickCount64();
    probeThread.reset(CreateThread(nullptr, 0, probe, nullptr, 0, nullptr));
}

ServiceAnswer awaitServiceAnswer() noexcept {
    if (!probeThread) {
        if (answer.load() == ServiceAnswer::kPending) answer.store(ask());
        return answer.load();
    }
    const ULONGLONG waited = GetTickCount64() - questionTick;
    const DWORD waitMs =
        waited < kServiceAnswerWaitMs ? static_cast<DWORD>(kServiceAnswerWaitMs - waited) : 0;
    if (WaitForSingleObject(probeThread.get(), waitMs) != WAIT_OBJECT_0)
        return ServiceAnswer::kPending;
    probeThread.reset();
    return answer.load();
}
