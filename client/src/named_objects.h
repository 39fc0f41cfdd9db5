// The server's named objects as the client sees them: their names in the namespace that worked,
// opening the three common objects, and closing every handle of the state record.
#pragma once

#include "pl_wire.h"
#include "unique_handle.h"

#include <windows.h>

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

// This thread's own copies of the three common handles, taken in one step: a close or a reconnect
// on another thread cannot pull them from under an exchange, and never waits for one.
class CommonHandlesCopy {
  public:
    CommonHandlesCopy() noexcept;
    // Whether all three were open (another thread may have closed them meanwhile).
    [[nodiscard]] bool open() const noexcept { return map && request && reply; }

    plwin::UniqueHandle map;
    plwin::UniqueHandle request;
    plwin::UniqueHandle reply;
};

// A duplicate of a handle of this process, or none.
[[nodiscard]] plwin::UniqueHandle duplicateHandle(HANDLE handle) noexcept;

// Opens the request area and both events unless all three are open already (trying the names
// of prefixFlag), and tells whether the server is up.
[[nodiscard]] bool ensureCommon(std::uint8_t prefixFlag) noexcept;
void closeCommon() noexcept;
// Takes the client's objects out of the state record under its lock and closes them, and clears
// the relay window.
void closeClient() noexcept;
void closeAll() noexcept;
// The library's unload: closes what is still open without waiting for any lock (a lock held now
// would belong to a thread that runs in a library that is going, which is the caller's fault).
void closeAllAtUnload() noexcept;

// The request block's serverUp word, or 0 when the request area cannot be mapped.
[[nodiscard]] std::uint32_t serverUp() noexcept;

} // namespace pl2
