// The control channel: a named pipe served by its own thread, one client and one line at a time.
// What a line means is not decided here; the owner passes a handler.
#pragma once

#include "control_command.h"
#include "unique_handle.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace plserver {

class ControlChannel {
  public:
    using LineHandler = std::function<ControlReply(std::string_view line)>;
    using StopHandler = std::function<void()>;

    ControlChannel() = default;
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;
    ~ControlChannel() { close(); }

    // Makes the pipe (refused when a pipe of that name exists already) and starts serving it.
    // Returns 0 or a Win32 error.
    DWORD open(const std::wstring& pipeName, LineHandler onLine, StopHandler onStop);
    // Stops the thread (within one connection's time bound) and closes the pipe.
    void close() noexcept;

  private:
    void serve() noexcept;
    void serveConnection() noexcept;

    plwin::UniqueHandle pipe_;
    plwin::UniqueHandle closing_; // set by close(): the thread ends
    plwin::UniqueHandle ioDone_;  // the event of the one overlapped operation in flight
    LineHandler onLine_;
    StopHandler onStop_;
    std::thread thread_;
};

} // namespace plserver
