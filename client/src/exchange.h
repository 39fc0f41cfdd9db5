// One synchronous request to the server through the shared request area: take the request
// mutex, write the block, signal, wait for the reply within the command's budget, read back.
#pragma once

#include <cstdint>

namespace pl2 {

// The library's own result codes; zero and positive results always come from the server.
enum ResultCode : std::int32_t {
    kMutexMissing = -101,
    kNotReachable = -102,
    kNotConnected = -106,
    kLevelTooLow = -107,
    kClientEventMissing = -111,
    kNotificationAreaMissing = -112,
    kListenerNotStarted = -113,
    kMutexTimeout = -115,
    kMutexWaitFailed = -116,
    kNoReply = -234,
};

inline constexpr unsigned long kMutexWaitMs = 10000;
inline constexpr unsigned long kReplyWaitStepMs = 1000;

// Number of one-second reply waits allowed for a command.
[[nodiscard]] std::uint8_t replyBudget(std::uint32_t command) noexcept;

// capacity bounds the bytes copied into the block and is exactly the number copied out to
// dataOut; dataIn and dataOut may be null and may be the same buffer.
[[nodiscard]] std::int32_t exchange(const void* dataIn, std::uint32_t dataInLen, void* dataOut,
                                    std::uint32_t capacity, std::uint32_t command,
                                    std::int32_t param) noexcept;

[[nodiscard]] std::int32_t simpleRequest(std::uint32_t command, std::int32_t param) noexcept;

} // namespace pl2
