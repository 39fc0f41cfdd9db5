// Opening the server's named objects the way a client does, in either namespace, and measuring a
// mapping's real size: a view always spans whole pages, so only the section itself can tell that
// an area is smaller than its layout.
#pragma once

#include "unique_handle.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace plcheck {

// The object's name as a client uses it: with Global\ or without it.
[[nodiscard]] std::string objectName(const char* wireName, bool localNames);
// A per-client object's name for the client number.
[[nodiscard]] std::string clientObjectName(const char* wireFormat, std::uint32_t clientNo,
                                           bool localNames);

[[nodiscard]] plwin::UniqueHandle openMapping(const std::string& name) noexcept;
[[nodiscard]] plwin::UniqueHandle openEvent(const std::string& name) noexcept;
[[nodiscard]] plwin::UniqueHandle openMutex(const std::string& name) noexcept;

// The size the section was created with; 0 when the system cannot say.
[[nodiscard]] std::uint64_t sectionSize(HANDLE mapping) noexcept;

} // namespace plcheck
