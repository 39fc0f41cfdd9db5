// One client's kernel objects: its event, which the server sets to wake the client's listener,
// and its notification area with the block the two sides share.
#pragma once

#include "client_modes.h"
#include "unique_handle.h"

#include "pl_wire.h"

#include <windows.h>

#include <cstdint>
#include <optional>

namespace plserver {

class ClientObjects {
  public:
    // Makes the objects of client `number`, leaving out what `fault` says. Returns 0 or a Win32
    // error, ERROR_ALREADY_EXISTS when an object of that number exists already; on error nothing
    // is left open.
    DWORD create(std::uint32_t number, bool localNames, HandshakeFault fault,
                 std::uint8_t traceLevel) noexcept;
    // Writes alive = 0 where the client can still see it.
    void announceLoss() noexcept;
    void close() noexcept;

    // Null when the client has no usable block (no area, or one too small for it).
    [[nodiscard]] plwire::NotificationBlock* block() const noexcept { return block_; }
    [[nodiscard]] bool hasEvent() const noexcept { return event_.valid(); }
    void signal() const noexcept;

  private:
    plwin::UniqueHandle event_;
    plwin::UniqueHandle area_;
    std::optional<plwin::MappedView> view_;
    plwire::NotificationBlock* block_ = nullptr;
};

} // namespace plserver
