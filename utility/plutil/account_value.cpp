// The account value's content: the name and the password's digest, hashed by the platform's
// own SHA-256 (BCrypt). The password's UTF-8 form is cut at a character boundary after 255 bytes,
// exactly as the client library cuts its own fields, so a long password never ends mid-character.
#include "account_value.h"

#include "unique_handle.h"
#include "utf8_cut.h"

#include <windows.h>

#include <bcrypt.h>

#include <cwchar>

namespace {

constexpr int kDigestBytes = 32;

struct AlgorithmTraits {
    using pointer = BCRYPT_ALG_HANDLE;
    static constexpr pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::BCryptCloseAlgorithmProvider(h, 0); }
};
struct HashTraits {
    using pointer = BCRYPT_HASH_HANDLE;
    static constexpr pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::BCryptDestroyHash(h); }
};

// SHA-256 of the bytes into digest; false when the platform refused.
bool sha256(const unsigned char* bytes, ULONG length, unsigned char (&digest)[kDigestBytes]) {
    BCRYPT_ALG_HANDLE rawAlgorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&rawAlgorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
        return false;
    plwin::UniqueResource<AlgorithmTraits> algorithm(rawAlgorithm);
    BCRYPT_HASH_HANDLE rawHash = nullptr;
    if (BCryptCreateHash(algorithm.get(), &rawHash, nullptr, 0, nullptr, 0, 0) != 0) return false;
    plwin::UniqueResource<HashTraits> hash(rawHash);
    return BCryptHashData(hash.get(), const_cast<unsigned char*>(bytes), length, 0) == 0 &&
           BCryptFinishHash(hash.get(), digest, kDigestBytes, 0) == 0;
}

} // namespace

int buildAccountValue(const wchar_t* name, const wchar_t* password, wchar_t* value) noexcept {
    const std::size_t nameLength = wcsnlen(name, kAccountNameChars - 1);
    std::wmemcpy(value, name, nameLength);
    value[nameLength] = L'\0';

    char utf8[kPasswordUtf8Bytes + 1];
    const std::size_t passwordLength = wcsnlen(password, kPasswordChars - 1);
    const std::size_t bytes = pl2::encodeUtf8Cut(
        std::u16string_view(reinterpret_cast<const char16_t*>(password), passwordLength), utf8,
        sizeof utf8);
    unsigned char digest[kDigestBytes];
    const bool hashed =
        sha256(reinterpret_cast<const unsigned char*>(utf8), static_cast<ULONG>(bytes), digest);
    SecureZeroMemory(utf8, sizeof utf8);
    if (!hashed) {
        SecureZeroMemory(value, kAccountValueChars * sizeof(wchar_t));
        return 0;
    }
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    wchar_t* at = value + nameLength + 1;
    for (unsigned char b : digest) {
        *at++ = kHex[b >> 4];
        *at++ = kHex[b & 0xF];
    }
    *at++ = L'\0';
    *at++ = L'\0';
    SecureZeroMemory(digest, sizeof digest);
    return static_cast<int>(nameLength) + kDigestChars + 3;
}
