// One synchronous request to the server through the shared request area: take the request
// mutex, write the block, signal, wait for the reply within the command's budget, read back.
#pragma once

#include "unique_handle.h"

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

// Without a change of the alive counter for this long a server is taken as gone: the listener's
// 21 silent half-second cycles.
inline constexpr unsigned long kServerSilentMs = 10500;

// Number of one-second reply waits allowed for a command.
[[nodiscard]] std::uint8_t replyBudget(std::uint32_t command) noexcept;

// Who asks: the client number written into the block and, while connected, a copy of the client's
// notification area. Its alive counter lets a waiting exchange see the server's death by itself,
// also while the listener is held up in a callback or a relay message.
struct Requester {
    std::uint32_t clientNo = 0;
    plwin::UniqueHandle notificationArea;
};

// This process as it stands now.
[[nodiscard]] Requester currentRequester() noexcept;

// capacity bounds the bytes copied into the block and is exactly the number copied out to
// dataOut; dataIn and dataOut may be null and may be the same buffer.
[[nodiscard]] std::int32_t exchange(const void* dataIn, std::uint32_t dataInLen, void* dataOut,
                                    std::uint32_t capacity, std::uint32_t command,
                                    std::int32_t param) noexcept;

// The same for a given requester, with a budget of one-second waits instead of the command's.
[[nodiscard]] std::int32_t exchangeAs(const Requester& requester, const void* dataIn,
                                      std::uint32_t dataInLen, void* dataOut,
                                      std::uint32_t capacity, std::uint32_t command,
                                      std::int32_t param, std::uint8_t budget) noexcept;

[[nodiscard]] std::int32_t simpleRequest(std::uint32_t command, std::int32_t param) noexcept;

// At process exit: writes the request and signals it when the request mutex is free this very
// moment, and waits for nothing (no reply, no mutex). Returns whether it was sent.
bool postRequest(std::uint32_t clientNo, std::uint32_t command) noexcept;

} // namespace pl2
