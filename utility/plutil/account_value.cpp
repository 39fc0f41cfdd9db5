// The account value's content: the name and the password's digest, hashed by the platform's
// own SHA-256. The password's UTF-8 form is cut at a character boundary after 255 bytes,
// exactly as the client library cuts its own fields, so a long password never ends mid-character.
#include "account_value.h"

#include "platform_sha256.h"
#include "utf8_cut.h"

#include <windows.h>

#include <cwchar>

int buildAccountValue(const wchar_t* name, const wchar_t* password, wchar_t* value) noexcept {
    const std::size_t nameLength = wcsnlen(name, kAccountNameChars - 1);
    std::wmemcpy(value, name, nameLength);
    value[nameLength] = L'\0';

    char utf8[kPasswordUtf8Bytes + 1];
    const std::size_t passwordLength = wcsnlen(password, kPasswordChars - 1);
    const std::size_t bytes = pl2::encodeUtf8Cut(
        std::u16string_view(reinterpret_cast<const char16_t*>(password), passwordLength), utf8,
        sizeof utf8);
    unsigned char digest[kSha256Bytes];
    const bool hashed = platformSha256(reinterpret_cast<const unsigned char*>(utf8),
                                       static_cast<std::uint32_t>(bytes), digest);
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
