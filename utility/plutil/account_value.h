// The content of the account value "USER": the account name, the SHA-256 digest of the
// password's UTF-8 bytes as 64 lower-case hexadecimal digits, each terminated, and a final
// terminator; and its protected home in the user's registry.
#pragma once

#include <cstddef>

inline constexpr int kAccountNameChars = 256; // 255 characters and a terminator
inline constexpr int kPasswordChars = 128;    // 127 characters and a terminator
// The password's UTF-8 form is cut before the first character that would pass this many bytes.
inline constexpr std::size_t kPasswordUtf8Bytes = 255;
inline constexpr int kDigestChars = 64;
inline constexpr int kAccountValueChars = kAccountNameChars + kDigestChars + 3;
inline constexpr int kStoredAccountChars = 512; // what is read back at most

// Builds the content into value (room for kAccountValueChars); answers its length in characters
// (name length + 67), or 0 when the platform's hashing failed (nothing usable is left in value).
// Every copy of the password made on the way is wiped.
[[nodiscard]] int buildAccountValue(const wchar_t* name, const wchar_t* password,
                                    wchar_t* value) noexcept;

// Reads "USER" (unprotected when REG_BINARY, plain when REG_MULTI_SZ) and copies its first
// string, at most 255 characters, into name; false (name empty) when there is none.
bool readStoredAccountName(wchar_t (&name)[kAccountNameChars]) noexcept;

// How storing the account ended (notHashed: the digest could not be made, nothing was tried).
enum class AccountSave : int { kStored, kNotHashed, kKeyNotCreated, kNotProtected, kNotWritten };

// Protects chars characters of value for the current user and stores them as "USER" of type
// REG_BINARY; no characters (buildAccountValue made no digest) give notHashed. On the other
// failures the system error code of the failed step is the last error.
[[nodiscard]] AccountSave storeAccountValue(const wchar_t* value, int chars) noexcept;
