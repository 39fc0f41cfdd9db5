// The server's named objects as the client sees them: their names in the namespace that worked,
// opening the three common objects, and closing every handle of the state record.
#pragma once

#include "pl_wire.h"

#include <array>
#include <cstdint>

namespace pl2 {

// The name itself, or the name without its global prefix while noGlobalPrefix is set.
[[nodiscard]] const char* objectName(const char* name) noexcept;

// A per-client name: the format filled with the client number, then passed through objectName.
class ClientObjectName {
  public:
    ClientObjectName(const char* format, std::uint32_t clientNo) noexcept;
    [[nodiscard]] const char* c_str() const noexcept;

  private:
    std::array<char, plwire::kObjectNameCapacity> text_{};
};

// Keeps the three common handles from being closed for as long as it lives: one exchange holds
// it while it uses them, and a close on another thread waits. Never taken while holding one.
class CommonHandlesInUse {
  public:
    CommonHandlesInUse() noexcept;
    ~CommonHandlesInUse();
    CommonHandlesInUse(const CommonHandlesInUse&) = delete;
    CommonHandlesInUse& operator=(const CommonHandlesInUse&) = delete;
    // Whether all three are open (another thread may have closed them before this was taken).
    [[nodiscard]] bool open() const noexcept;
};

// Opens the request area and both events unless all three are open already (trying the names
// of prefixFlag), and tells whether the server is up.
[[nodiscard]] bool ensureCommon(std::uint8_t prefixFlag) noexcept;
void closeCommon() noexcept;
void closeClient() noexcept;
void closeAll() noexcept;

// The request block's serverUp word, or 0 when the request area cannot be mapped.
[[nodiscard]] std::uint32_t serverUp() noexcept;

} // namespace pl2
