// The server's four shared kernel objects: the request area with its block, the request and reply
// events and the request mutex. Created together, closed together.
#pragma once

#include "unique_handle.h"

#include "pl_wire.h"

#include <windows.h>

#include <cstdint>
#include <optional>

namespace plserver {

class ServerObjects {
  public:
    // A name of pl_wire.h as this server uses it: with or without the global prefix.
    static const char* name(const char* wireName, bool localNames) noexcept;

    // Creates all four objects, or takes over those that clients kept from an earlier server.
    // Returns 0 or a Win32 error; failedObject() then names the culprit.
    DWORD create(bool localNames, std::uint32_t areaSize) noexcept;
    // Writes serverUp = 0 where a peer can still see it, then closes everything.
    void close() noexcept;

    [[nodiscard]] bool open() const noexcept { return block_ != nullptr; }
    [[nodiscard]] plwire::RequestBlock* block() const noexcept { return block_; }
    [[nodiscard]] HANDLE requestEvent() const noexcept { return requestEvent_.get(); }
    [[nodiscard]] HANDLE replyEvent() const noexcept { return replyEvent_.get(); }
    [[nodiscard]] const char* failedObject() const noexcept { return failedObject_; }

  private:
    // An area below the contract's size (a test-only fault) is backed by a temporary file: the
    // system reports a file-backed section's exact size, a paging-file one's rounded to pages.
    DWORD createSmallArea(SECURITY_ATTRIBUTES* security, std::uint32_t areaSize,
                          const char* areaName) noexcept;

    plwin::UniqueFile areaFile_;
    plwin::UniqueHandle area_;
    std::optional<plwin::MappedView> view_;
    plwire::RequestBlock* block_ = nullptr;
    plwin::UniqueHandle requestEvent_;
    plwin::UniqueHandle replyEvent_;
    plwin::UniqueHandle mutex_;
    const char* failedObject_ = "";
};

} // namespace plserver
