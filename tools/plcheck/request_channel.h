// One request exchange as the library makes it (mutex, block, request event, reply event), but
// timed: the reply is awaited past the command's budget for a grace period, so that a late reply
// and no reply at all can be told apart. The common objects are opened once per run.
#pragma once

#include "unique_handle.h"

#include "pl_wire.h"

#include <windows.h>

#include <cstdint>

namespace plcheck {

struct CommonObjects {
    bool localNames = false;
    plwin::UniqueHandle area;
    plwin::UniqueHandle requestEvent;
    plwin::UniqueHandle replyEvent;
    [[nodiscard]] bool complete() const noexcept { return area && requestEvent && replyEvent; }
};

enum class ExchangeStatus {
    kAnswered,    // within the budget
    kLate,        // after the budget, within the grace period
    kNoReply,     // not within budget and grace
    kNoMutex,     // the request mutex cannot be opened
    kMutexHeld,   // not obtained within the mutex wait
    kMutexFailed, // the wait failed
    kNoView,      // the request area cannot be mapped
};

struct ExchangeResult {
    ExchangeStatus status = ExchangeStatus::kNoReply;
    std::int32_t result = 0;
    DWORD elapsedMs = 0;            // from setting the request event to the reply
    bool mutexAbandoned = false;    // the wait found the mutex abandoned (and now owned it)
    std::uint32_t commandAfter = 0; // the block's command field after the reply
};

inline constexpr DWORD kMutexWaitMs = 1000;
inline constexpr DWORD kGraceMs = 2000;
inline constexpr DWORD kLongestWaitMs = 5000;

// The command's budget as the library counts it: one-second waits.
[[nodiscard]] DWORD commandBudgetMs(std::uint32_t command) noexcept;

// Exchanges one block. hello, when given, travels in the data both ways.
[[nodiscard]] ExchangeResult exchange(const CommonObjects& objects, std::uint32_t clientNo,
                                      std::uint32_t command, std::int32_t param,
                                      plwire::HelloRecord* hello,
                                      DWORD graceMs = kGraceMs) noexcept;

} // namespace plcheck
