// The platform's data protection for the current user (CryptProtectData, CryptUnprotectData),
// reached through its library loaded at the first call, so that starting a program that only
// rarely protects or unprotects anything does not pay for loading that library.
#pragma once

#include <windows.h>

#include <dpapi.h>

namespace pl2 {

// As CryptProtectData / CryptUnprotectData with no description, entropy or prompt and
// CRYPTPROTECT_UI_FORBIDDEN; false (last error set) also when the library cannot be loaded.
// The output buffer is the caller's to free with LocalFree, as with the platform's calls.
[[nodiscard]] bool protectForUser(DATA_BLOB& plain, DATA_BLOB& sealed) noexcept;
[[nodiscard]] bool unprotectForUser(DATA_BLOB& sealed, DATA_BLOB& plain) noexcept;

} // namespace pl2
