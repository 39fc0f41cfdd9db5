// The alive ticker: a thread that steps the client table at a settable rate, so every client sees
// its alive counter move and a client whose heartbeat stands still is dropped. After each step it
// runs the server's own step (serverUp is asserted there).
#pragma once

#include "client_table.h"
#include "unique_handle.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace plserver {

class AliveTicker {
  public:
    AliveTicker() = default;
    AliveTicker(const AliveTicker&) = delete;
    AliveTicker& operator=(const AliveTicker&) = delete;
    ~AliveTicker() { join(); }

    // Starts the thread; it ends once `stopEvent` is set. False (and GetLastError()) on failure.
    bool start(HANDLE stopEvent, ClientTable& table, std::uint32_t periodMs,
               std::function<void()> afterStep) noexcept;
    // Takes effect at once, not only after the period running now.
    void setPeriod(std::uint32_t periodMs) noexcept;
    // Waits for the thread, which leaves within one wait after the stop event is set.
    void join() noexcept;

  private:
    void run(HANDLE stopEvent, ClientTable& table, const std::function<void()>& afterStep) noexcept;

    std::atomic<std::uint32_t> periodMs_{kDefaultAliveMs};
    plwin::UniqueHandle periodChanged_;
    std::thread thread_;
};

} // namespace plserver
