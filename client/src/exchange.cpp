// The request exchange. Exchanges of all threads and processes are serialised by the server's
// named mutex alone; the library's own locks are held only to copy handles, never across a wait.
#include "exchange.h"

#include "client_state.h"
#include "mutex_guard.h"
#include "named_objects.h"
#include "srw_guard.h"
#include "trace.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstring>

namespace pl2 {
namespace {

// The client's alive counter, read at every one-second step of a wait: a server that has not
// changed it for kServerSilentMs, or has written 0, is gone, whatever the listener is doing.
class AliveWatch {
  public:
    explicit AliveWatch(HANDLE notificationArea) noexcept : area_(notificationArea) { read(last_); }
    [[nodiscard]] bool serverGone() noexcept {
        std::uint32_t current = 0;
        if (!read(current)) return false;
        if (current == 0) return true;
        const ULONGLONG now = GetTickCount64();
        if (current != last_) {
            last_ = current;
            changed_ = now;
            return false;
        }
        return now - changed_ > kServerSilentMs;
    }

  private:
    bool read(std::uint32_t& alive) const noexcept {
        plwin::MappedView view(area_, FILE_MAP_READ);
        const auto* block = view.as<plwire::NotificationBlock>();
        if (block == nullptr) return false;
        alive = std::atomic_ref<const std::uint32_t>(block->alive).load();
        return true;
    }

    HANDLE area_;
    std::uint32_t last_ = 1;
    ULONGLONG changed_ = GetTickCount64();
};

// A loss of the server detected since the exchange began by this process: its listener or its own
// alive watch. The listener's state alone would not do: a reconnect attempt on another thread
// resets it while the server is still away. Another process's loss (the serverUp word at 0) only
// refuses new exchanges: requests already waiting are the server's to answer.
bool lostSince(std::uint32_t lossesAtStart) noexcept {
    return state.lossCount != lossesAtStart || state.listenerState == kServerLost;
}

// Runs while this thread owns the request mutex.
std::int32_t exchangeOwned(const CommonHandlesCopy& common, const Requester& requester,
                           const void* dataIn, std::uint32_t dataInLen, void* dataOut,
                           std::uint32_t capacity, std::uint32_t command, std::int32_t param,
                           std::uint8_t budget, std::uint32_t lossesAtStart) noexcept {
    plwin::MappedView view(common.map.get(), FILE_MAP_ALL_ACCESS);
    auto* block = view.as<plwire::RequestBlock>();
    if (block == nullptr) return kNotReachable;
    // The server went while this thread queued for the mutex: nobody would answer.
    if (state.lossCount != lossesAtStart) return kNotReachable;

    // The block is all this exchange touches: whatever the server keeps beyond it stays as it is.
    capacity = std::min<std::uint32_t>(capacity, sizeof block->data);
    block->result = 0;
    block->clientNo = requester.clientNo;
    block->command = command;
    block->param = param;
    if (dataIn != nullptr) {
        if (dataInLen > capacity) {
            if (capacity > 0) {
                std::memmove(block->data, dataIn, capacity - 1);
                block->data[capacity - 1] = 0;
            }
        } else {
            std::memmove(block->data, dataIn, dataInLen);
        }
    }

    AliveWatch alive(requester.notificationArea.get());
    // Reset before signalling, so a late reply of an earlier exchange cannot end this wait.
    ResetEvent(common.reply.get());
    SetEvent(common.request.get());
    std::int32_t result = kNoReply;
    for (std::uint8_t wait = budget; wait > 0; --wait) {
        const DWORD outcome = WaitForSingleObject(common.reply.get(), kReplyWaitStepMs);
        if (outcome == WAIT_OBJECT_0) {
            result = block->result;
            break;
        }
        if (outcome == WAIT_TIMEOUT) {
            if (lostSince(lossesAtStart) || (requester.notificationArea && alive.serverGone())) {
                result = kNotReachable;
                break;
            }
            continue;
        }
        trace("waitEvEnd=%d %d h=%" PRIxPTR, static_cast<int>(outcome),
              static_cast<int>(GetLastError()),
              reinterpret_cast<std::uintptr_t>(common.reply.get()));
    }

    if (dataOut != nullptr) std::memmove(dataOut, block->data, capacity);
    // Every process that can open the area can read it: what was handed over (the hello record
    // carries the account) must not stay there once the reply is taken.
    std::memset(block->data, 0, sizeof block->data);
    return result;
}

} // namespace

std::uint8_t replyBudget(std::uint32_t command) noexcept {
    switch (command) {
    case plwire::kCmdHandshake:
        return 10;
    case plwire::kCmdDisconnect:
        return 100;
    case plwire::kCmdRefresh:
        return 100;
    case plwire::kCmdRelayWindow:
    case plwire::kCmdServerVersion:
    case plwire::kCmdEndServer:
    case plwire::kCmdRestart:
    default:
        return 1; // and every command this library does not know by name
    }
}

Requester currentRequester() noexcept {
    Requester requester;
    plwin::SrwSharedGuard guard(stateLock);
    requester.clientNo = state.clientNo;
    if (requester.clientNo != 0)
        requester.notificationArea = duplicateHandle(state.hAppError.get());
    return requester;
}

std::int32_t exchangeAs(const Requester& requester, const void* dataIn, std::uint32_t dataInLen,
                        void* dataOut, std::uint32_t capacity, std::uint32_t command,
                        std::int32_t param, std::uint8_t budget) noexcept {
    const std::uint32_t lossesAtStart = state.lossCount;
    if (!ensureCommon(noGlobalPrefix)) return kNotReachable;
    const CommonHandlesCopy common;
    if (!common.open()) return kNotReachable;

    plwin::UniqueHandle mutex(
        OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, objectName(plwire::kRequestMutexName)));
    if (!mutex) {
        trace("no %s wg. %d", "mutex", static_cast<int>(GetLastError()));
        return kMutexMissing;
    }

    // An abandoned mutex is given back unused: the request block may hold half of the exchange
    // its owner ended in.
    const plwin::MutexGuard owned(mutex.get(), kMutexWaitMs);
    switch (owned.outcome()) {
    case plwin::MutexWait::kOwned:
        return exchangeOwned(common, requester, dataIn, dataInLen, dataOut, capacity, command,
                             param, budget, lossesAtStart);
    case plwin::MutexWait::kTimedOut:
        return kMutexTimeout;
    case plwin::MutexWait::kAbandoned:
    case plwin::MutexWait::kFailed:
        break;
    }
    trace("mutexWait=%d err=%d", static_cast<int>(owned.waitResult()),
          static_cast<int>(GetLastError()));
    return kMutexWaitFailed;
}

std::int32_t exchange(const void* dataIn, std::uint32_t dataInLen, void* dataOut,
                      std::uint32_t capacity, std::uint32_t command, std::int32_t param) noexcept {
    return exchangeAs(currentRequester(), dataIn, dataInLen, dataOut, capacity, command, param,
                      replyBudget(command));
}

std::int32_t simpleRequest(std::uint32_t command, std::int32_t param) noexcept {
    return exchange(nullptr, 0, nullptr, 0, command, param);
}

bool postRequest(std::uint32_t clientNo, std::uint32_t command) noexcept {
    // The state's own handles: other threads may have been ended holding any lock, and nothing
    // else uses them any more.
    plwin::UniqueHandle mutex(
        OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, objectName(plwire::kRequestMutexName)));
    if (!mutex) return false;
    // Only tried, never waited for (this runs while the process detaches); an abandoned mutex is
    // taken, as the whole block is written afresh.
    const plwin::MutexGuard owned(mutex.get(), 0);
    if (!owned.owns()) return false;
    plwin::MappedView view(state.hCommMap.get(), FILE_MAP_ALL_ACCESS);
    auto* block = view.as<plwire::RequestBlock>();
    if (block == nullptr || !state.hEvReq || !state.hEvEnd) return false;
    block->result = 0;
    block->clientNo = clientNo;
    block->command = command;
    block->param = 0;
    ResetEvent(state.hEvEnd.get());
    SetEvent(state.hEvReq.get());
    return true;
}

} // namespace pl2
