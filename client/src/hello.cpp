// Filling the hello record. The account comes from the user's registry value "USER", stored
// protected for the current user (REG_BINARY) or, by older writers, in plain form (REG_MULTI_SZ).
#include "hello.h"

#include "data_protection.h"
#include "pl_wire.h"
#include "unique_handle.h"
#include "utf8_cut.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace pl2 {
namespace {

constexpr std::size_t kAccountTextChars = 512;
// A protected value is larger than its text; a value beyond this is not one the utility wrote.
constexpr DWORD kAccountValueMaxBytes = 8192;

// Copies the value's UTF-16 text into text (at most kAccountTextChars characters) and returns
// its length; 0 when the key or the value cannot be read.
std::size_t readAccountText(char16_t (&text)[kAccountTextChars]) noexcept {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, plwire::kAccountKey, 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return 0;
    plwin::UniqueRegKey key(raw);
    BYTE bytes[kAccountValueMaxBytes];
    DWORD type = 0, size = sizeof bytes;
    if (RegQueryValueExW(key.get(), plwire::kAccountValueName, nullptr, &type, bytes, &size) !=
        ERROR_SUCCESS)
        return 0;

    const BYTE* source = bytes;
    std::size_t sourceBytes = size;
    plwin::UniqueLocalMemory plainOwner;
    if (type == REG_BINARY) {
        DATA_BLOB sealed{size, bytes};
        DATA_BLOB plain{};
        if (!unprotectForUser(sealed, plain)) return 0;
        plainOwner.reset(plain.pbData);
        source = plain.pbData;
        sourceBytes = plain.cbData;
    } else if (type != REG_MULTI_SZ) {
        return 0;
    }
    const std::size_t chars = std::min(sourceBytes / sizeof(char16_t), kAccountTextChars);
    std::memcpy(text, source, chars * sizeof(char16_t));
    return chars;
}

} // namespace

void fillAccount(std::u16string_view multiString, char (&account)[512]) noexcept {
    std::memset(account, 0, sizeof account);
    const std::size_t length = std::min(multiString.size(), kAccountTextChars);
    const char16_t* text = multiString.data();
    const std::size_t firstEnd = std::min(std::u16string_view(text, length).find(u'\0'), length);
    const std::u16string_view name(text, firstEnd);
    std::u16string_view digest;
    if (firstEnd < length) {
        const std::u16string_view rest(text + firstEnd + 1, length - firstEnd - 1);
        digest = std::u16string_view(rest.data(), std::min(rest.find(u'\0'), rest.size()));
    }
    const std::size_t n = encodeUtf8Cut(name, account, sizeof account) + 1;
    encodeUtf8Cut(digest, account + n, sizeof account - n);
}

void fillHello(plwire::HelloRecord& hello) noexcept {
    std::memset(&hello, 0, sizeof hello);
    DWORD session = 0;
    if (ProcessIdToSessionId(GetCurrentProcessId(), &session)) hello.sessionId = session;
    DWORD length = sizeof hello.userName;
    if (!GetUserNameA(hello.userName, &length)) hello.userName[0] = '\0';
    hello.userName[sizeof hello.userName - 1] = '\0';
    char16_t text[kAccountTextChars];
    fillAccount(std::u16string_view(text, readAccountText(text)), hello.account);
}

} // namespace pl2
