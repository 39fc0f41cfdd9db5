// The notification listener: one thread per connection that watches this client's notification
// area, hands notifications to the callback, relays server messages to a window and detects a
// server that has gone silent.
#pragma once

#include "unique_handle.h"

#include <cstdint>

namespace pl2 {

// How long a stop waits for the listener to end.
inline constexpr unsigned long kListenerStopWaitMs = 500;

// A listener made ready for the client objects given, not yet running: everything that can fail
// (copies of the handles, the reference on the library that keeps its code loaded while it runs)
// is done here, outside any lock.
class PreparedListener {
  public:
    PreparedListener() noexcept = default;
    PreparedListener(PreparedListener&& other) noexcept;
    PreparedListener& operator=(PreparedListener&&) = delete;
    ~PreparedListener();
    [[nodiscard]] bool ready() const noexcept { return context_ != nullptr; }
    struct Context; // what the thread is given; its own from the start

  private:
    friend PreparedListener prepareListener(HANDLE, HANDLE, HANDLE) noexcept;
    friend plwin::UniqueHandle startListener(PreparedListener&) noexcept;
    Context* context_ = nullptr;
};

[[nodiscard]] PreparedListener prepareListener(HANDLE clientEvent, HANDLE notificationArea,
                                               HANDLE requestArea) noexcept;

// Starts the prepared listener as the only one that may deliver from now on (a listener still
// running from an earlier connection leaves at its next step and delivers nothing more). Returns
// the thread, or none when it could not be created.
[[nodiscard]] plwin::UniqueHandle startListener(PreparedListener& prepared) noexcept;

// The stop handshake: no listener may deliver any more; the running one is told to end and waited
// for a short while (not when the caller is the listener itself: a callback that disconnects).
// The thread handle is closed; a listener that is still inside a callback or a relay message ends
// by itself when it returns, and only then lets the library go.
void stopListener() noexcept;

} // namespace pl2
