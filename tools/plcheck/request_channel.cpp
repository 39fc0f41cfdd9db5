// The timed request exchange.
#include "request_channel.h"

#include "mutex_guard.h"
#include "server_objects.h"

#include <atomic>
#include <cstring>

namespace plcheck {

DWORD commandBudgetMs(std::uint32_t command) noexcept {
    switch (command) {
    case plwire::kCmdHandshake:
        return 10 * 1000;
    case plwire::kCmdDisconnect:
    case plwire::kCmdRefresh:
        return 100 * 1000;
    default:
        return 1000;
    }
}

ExchangeResult exchange(const CommonObjects& objects, std::uint32_t clientNo, std::uint32_t command,
                        std::int32_t param, plwire::HelloRecord* hello, DWORD graceMs) noexcept {
    ExchangeResult out;
    plwin::UniqueHandle mutex =
        openMutex(objectName(plwire::kRequestMutexName, objects.localNames));
    if (!mutex) {
        out.status = ExchangeStatus::kNoMutex;
        return out;
    }
    // Given back when the exchange leaves, whatever way it leaves.
    const plwin::MutexGuard owned(mutex.get(), kMutexWaitMs);
    if (owned.outcome() == plwin::MutexWait::kTimedOut) {
        out.status = ExchangeStatus::kMutexHeld;
        return out;
    }
    if (!owned.owns()) {
        out.status = ExchangeStatus::kMutexFailed;
        return out;
    }
    out.mutexAbandoned = owned.abandoned();

    plwin::MappedView view(objects.area.get(), FILE_MAP_ALL_ACCESS);
    auto* block = view.as<plwire::RequestBlock>();
    if (block == nullptr) {
        out.status = ExchangeStatus::kNoView;
        return out;
    }
    block->result = 0;
    block->clientNo = clientNo;
    block->command = command;
    block->param = param;
    if (hello != nullptr) std::memcpy(block->data, hello, sizeof *hello);
    std::atomic_thread_fence(std::memory_order_seq_cst);

    const DWORD budget = commandBudgetMs(command);
    ResetEvent(objects.replyEvent.get());
    const ULONGLONG start = GetTickCount64();
    SetEvent(objects.requestEvent.get());
    // A check lasts seconds: a long budget is waited for only up to kLongestWaitMs.
    const DWORD limit = budget + graceMs < kLongestWaitMs ? budget + graceMs : kLongestWaitMs;
    const DWORD reply = WaitForSingleObject(objects.replyEvent.get(), limit);
    out.elapsedMs = static_cast<DWORD>(GetTickCount64() - start);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (reply != WAIT_OBJECT_0) {
        out.status = ExchangeStatus::kNoReply;
        return out;
    }
    out.status = out.elapsedMs <= budget ? ExchangeStatus::kAnswered : ExchangeStatus::kLate;
    out.result = block->result;
    out.commandAfter = block->command;
    if (hello != nullptr) std::memcpy(hello, block->data, sizeof *hello);
    return out;
}

} // namespace plcheck
