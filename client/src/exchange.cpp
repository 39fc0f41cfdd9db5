// The request exchange. Exchanges of all threads and processes are serialised by the server's
// named mutex alone; the library adds no lock of its own.
#include "exchange.h"

#include "client_state.h"
#include "named_objects.h"
#include "trace.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstring>

namespace pl2 {
namespace {

constexpr std::array<std::uint8_t, 14> kBudgets = {
    10,  // 0 handshake
    100, // 1 disconnect
    1,   1,
    100, // 4 refresh
    1,   // 5 relay window
    1,   1, 1, 1, 1,
    1, // 11 server version
    1, // 12 end server
    1, // 13 restart
};

// A loss detected since the exchange began, by this process's listener or (through the serverUp
// word it clears) by another's. The listener's state alone would not do: a reconnect attempt on
// another thread resets it while the server is still away, and the exchange would then hold the
// machine-wide request mutex for its whole budget.
bool lostSince(std::uint32_t lossesAtStart, const plwire::RequestBlock& block) noexcept {
    return state.lossCount != lossesAtStart ||
           std::atomic_ref<const std::uint32_t>(block.serverUp).load() == 0;
}

// Runs while this thread owns the request mutex.
std::int32_t exchangeOwned(const void* dataIn, std::uint32_t dataInLen, void* dataOut,
                           std::uint32_t capacity, std::uint32_t command, std::int32_t param,
                           std::uint32_t lossesAtStart) noexcept {
    plwin::MappedView view(state.hCommMap.get(), FILE_MAP_ALL_ACCESS);
    auto* block = view.as<plwire::RequestBlock>();
    if (block == nullptr) return kNotReachable;
    // The server went while this thread queued for the mutex: nobody would answer.
    if (lostSince(lossesAtStart, *block)) return kNotReachable;

    // The server may have made the area larger than the block, never smaller (checked above);
    // what was mapped bounds every copy.
    capacity = static_cast<std::uint32_t>(
        std::min<SIZE_T>(capacity, view.size() - offsetof(plwire::RequestBlock, data)));

    block->result = 0;
    block->clientNo = state.clientNo;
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

    // Reset before signalling, so a late reply of an earlier exchange cannot end this wait.
    ResetEvent(state.hEvEnd.get());
    SetEvent(state.hEvReq.get());
    std::int32_t result = kNoReply;
    for (std::uint8_t wait = replyBudget(command); wait > 0; --wait) {
        const DWORD outcome = WaitForSingleObject(state.hEvEnd.get(), kReplyWaitStepMs);
        if (outcome == WAIT_OBJECT_0) {
            result = block->result;
            break;
        }
        if (outcome == WAIT_TIMEOUT) {
            if (state.listenerState == kServerLost || lostSince(lossesAtStart, *block)) {
                result = kNotReachable;
                break;
            }
            continue;
        }
        trace("waitEvEnd=%d %d h=%" PRIxPTR, static_cast<int>(outcome),
              static_cast<int>(GetLastError()),
              reinterpret_cast<std::uintptr_t>(state.hEvEnd.get()));
    }

    if (dataOut != nullptr) std::memmove(dataOut, block->data, capacity);
    // Every process that can open the area can read it: what was handed over (the hello record
    // carries the account) must not stay there once the reply is taken.
    std::memset(block->data, 0, view.size() - offsetof(plwire::RequestBlock, data));
    return result;
}

} // namespace

std::uint8_t replyBudget(std::uint32_t command) noexcept {
    return command < kBudgets.size() ? kBudgets[command] : 1;
}

std::int32_t exchange(const void* dataIn, std::uint32_t dataInLen, void* dataOut,
                      std::uint32_t capacity, std::uint32_t command, std::int32_t param) noexcept {
    const std::uint32_t lossesAtStart = state.lossCount;
    if (!ensureCommon(noGlobalPrefix)) return kNotReachable;
    const CommonHandlesInUse common;
    if (!common.open()) return kNotReachable;

    plwin::UniqueHandle mutex(
        OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, objectName(plwire::kRequestMutexName)));
    if (!mutex) {
        trace("no %s wg. %d", "mutex", static_cast<int>(GetLastError()));
        return kMutexMissing;
    }

    std::int32_t result;
    const DWORD outcome = WaitForSingleObject(mutex.get(), kMutexWaitMs);
    if (outcome == WAIT_OBJECT_0) {
        result = exchangeOwned(dataIn, dataInLen, dataOut, capacity, command, param, lossesAtStart);
    } else if (outcome == WAIT_TIMEOUT) {
        result = kMutexTimeout;
    } else {
        trace("mutexWait=%d err=%d", static_cast<int>(outcome), static_cast<int>(GetLastError()));
        result = kMutexWaitFailed;
    }
    // After an abandoned wait this thread owns the mutex and gives it back here; after a
    // time-out or a failed wait the release does nothing.
    ReleaseMutex(mutex.get());
    return result;
}

std::int32_t simpleRequest(std::uint32_t command, std::int32_t param) noexcept {
    return exchange(nullptr, 0, nullptr, 0, command, param);
}

} // namespace pl2
