// The ticker thread. Clients only see that alive moves, not how fast, so the thread sleeps the
// whole period between steps rather than keeping a fixed schedule.
#include "alive_ticker.h"

#include <system_error>

namespace plserver {

bool AliveTicker::start(HANDLE stopEvent, ClientTable& table, std::uint32_t periodMs,
                        std::function<void()> afterStep) noexcept {
    join();
    periodMs_.store(periodMs);
    periodChanged_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!periodChanged_) return false;
    try {
        thread_ = std::thread([this, stopEvent, &table, afterStep = std::move(afterStep)]() {
            run(stopEvent, table, afterStep);
        });
    } catch (const std::system_error& error) {
        SetLastError(static_cast<DWORD>(error.code().value()));
        return false;
    }
    return true;
}

void AliveTicker::setPeriod(std::uint32_t periodMs) noexcept {
    periodMs_.store(periodMs);
    if (periodChanged_) SetEvent(periodChanged_.get());
}

void AliveTicker::join() noexcept {
    if (thread_.joinable()) thread_.join();
}

void AliveTicker::run(HANDLE stopEvent, ClientTable& table,
                      const std::function<void()>& afterStep) noexcept {
    const HANDLE waits[] = {stopEvent, periodChanged_.get()};
    for (;;) {
        const DWORD outcome = WaitForMultipleObjects(2, waits, FALSE, periodMs_.load());
        if (outcome == WAIT_OBJECT_0 + 1) continue;
        if (outcome != WAIT_TIMEOUT) return;
        table.tick(GetTickCount64());
        if (afterStep) afterStep();
    }
}

} // namespace plserver
