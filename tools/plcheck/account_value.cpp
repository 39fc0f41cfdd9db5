// Reading the stored account, unprotected for the current user as the library does.
#include "account_value.h"

#include "data_protection.h"
#include "unique_handle.h"
#include "utf8_cut.h"

#include <cstring>
#include <vector>

namespace plcheck {
namespace {

constexpr DWORD kAccountValueMaxBytes = 8192;
constexpr std::size_t kAccountTextChars = 512;

void splitMultiString(const char16_t* text, std::size_t chars, StoredAccount& out) {
    const std::u16string_view all(text, chars);
    const std::size_t firstEnd = std::min(all.find(u'\0'), all.size());
    out.name.assign(all.substr(0, firstEnd));
    if (firstEnd < all.size()) {
        const std::u16string_view rest = all.substr(firstEnd + 1);
        out.digest.assign(rest.substr(0, std::min(rest.find(u'\0'), rest.size())));
    }
}

} // namespace

StoredAccount readStoredAccount() {
    StoredAccount out;
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, plwire::kAccountKey, 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return out;
    plwin::UniqueRegKey key(raw);
    std::vector<BYTE> bytes(kAccountValueMaxBytes);
    DWORD type = 0;
    DWORD size = kAccountValueMaxBytes;
    if (RegQueryValueExW(key.get(), plwire::kAccountValueName, nullptr, &type, bytes.data(),
                         &size) != ERROR_SUCCESS)
        return out;
    out.valueType = type;
    if (type == REG_MULTI_SZ) {
        out.state = AccountState::kPlain;
        const std::size_t chars = std::min<std::size_t>(size / 2, kAccountTextChars);
        std::vector<char16_t> text(chars);
        std::memcpy(text.data(), bytes.data(), chars * 2);
        splitMultiString(text.data(), chars, out);
        return out;
    }
    if (type != REG_BINARY) {
        out.state = AccountState::kWrongType;
        return out;
    }
    DATA_BLOB sealed{size, bytes.data()};
    DATA_BLOB plain{};
    if (!pl2::unprotectForUser(sealed, plain)) {
        out.state = AccountState::kCannotUnprotect;
        out.error = GetLastError();
        return out;
    }
    plwin::UniqueLocalMemory plainOwner(plain.pbData);
    out.state = AccountState::kProtected;
    const std::size_t chars = std::min<std::size_t>(plain.cbData / 2, kAccountTextChars);
    std::vector<char16_t> text(chars);
    std::memcpy(text.data(), plain.pbData, chars * 2);
    splitMultiString(text.data(), chars, out);
    SecureZeroMemory(text.data(), chars * 2);
    SecureZeroMemory(plain.pbData, plain.cbData);
    return out;
}

void fillHello(const StoredAccount& account, plwire::HelloRecord& hello) noexcept {
    std::memset(&hello, 0, sizeof hello);
    DWORD session = 0;
    if (ProcessIdToSessionId(GetCurrentProcessId(), &session)) hello.sessionId = session;
    DWORD length = sizeof hello.userName;
    if (!GetUserNameA(hello.userName, &length)) hello.userName[0] = '\0';
    hello.userName[sizeof hello.userName - 1] = '\0';
    if (account.state != AccountState::kProtected && account.state != AccountState::kPlain) return;
    const std::size_t n = pl2::encodeUtf8Cut(account.name, hello.account, sizeof hello.account) + 1;
    pl2::encodeUtf8Cut(account.digest, hello.account + n, sizeof hello.account - n);
}

} // namespace plcheck
