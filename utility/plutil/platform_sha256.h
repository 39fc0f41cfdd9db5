// SHA-256 by the platform's own hashing (BCrypt), reached through its library loaded at the first
// call: the digest is needed only when the user stores an account, so starting the utility does
// not pay for loading that library.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kSha256Bytes = 32;

// The digest of length bytes into digest; false when the library cannot be loaded or the
// platform refused.
[[nodiscard]] bool platformSha256(const unsigned char* bytes, std::uint32_t length,
                                  unsigned char (&digest)[kSha256Bytes]) noexcept;
