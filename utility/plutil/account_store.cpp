// The account value in the registry: HKEY_CURRENT_USER\Software\Torvane\Pellorin2, "USER",
// protected for the current user with the platform's data protection. A plain REG_MULTI_SZ of an
// earlier version is still read. Every unprotected copy is wiped before its memory goes back.
#include "account_value.h"

#include "data_protection.h"
#include "pl_wire.h"
#include "unique_handle.h"

#include <windows.h>

#include <dpapi.h>

#include <algorithm>
#include <cwchar>

namespace {

// A protected value is larger than its text; anything beyond this is not one we wrote.
constexpr DWORD kStoredValueMaxBytes = 8192;

} // namespace

bool readStoredAccountName(wchar_t (&name)[kAccountNameChars]) noexcept {
    name[0] = L'\0';
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, plwire::kAccountKey, 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return false;
    plwin::UniqueRegKey key(raw);
    BYTE bytes[kStoredValueMaxBytes];
    DWORD type = 0, size = sizeof bytes;
    if (RegQueryValueExW(key.get(), plwire::kAccountValueName, nullptr, &type, bytes, &size) !=
        ERROR_SUCCESS)
        return false;
    const BYTE* source = bytes;
    std::size_t sourceBytes = size;
    plwin::UniqueSecretLocalMemory plainBytes; // the unsealed name, wiped when it is copied
    if (type == REG_BINARY) {
        DATA_BLOB sealed{size, bytes};
        DATA_BLOB plain{};
        const bool unsealed = pl2::unprotectForUser(sealed, plain);
        plainBytes.reset(plain.pbData);
        if (!unsealed) return false;
        source = plain.pbData;
        sourceBytes = plain.cbData;
    } else if (type != REG_MULTI_SZ) {
        return false;
    }
    const std::size_t chars =
        std::min<std::size_t>(sourceBytes / sizeof(wchar_t), kStoredAccountChars);
    const wchar_t* text = reinterpret_cast<const wchar_t*>(source);
    std::size_t n = 0;
    while (n < chars && n < kAccountNameChars - 1 && text[n] != L'\0') ++n;
    std::wmemcpy(name, text, n);
    name[n] = L'\0';
    SecureZeroMemory(bytes, sizeof bytes);
    return true;
}

AccountSave storeAccountValue(const wchar_t* value, int chars) noexcept {
    if (chars <= 0) return AccountSave::kNotHashed;
    HKEY raw = nullptr;
    const LSTATUS created =
        RegCreateKeyExW(HKEY_CURRENT_USER, plwire::kAccountKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &raw, nullptr);
    if (created != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(created));
        return AccountSave::kKeyNotCreated;
    }
    plwin::UniqueRegKey key(raw);
    DATA_BLOB plain{static_cast<DWORD>(chars * sizeof(wchar_t)),
                    reinterpret_cast<BYTE*>(const_cast<wchar_t*>(value))};
    DATA_BLOB sealed{};
    if (!pl2::protectForUser(plain, sealed)) return AccountSave::kNotProtected;
    plwin::UniqueLocalMemory sealedOwner(sealed.pbData);
    const LSTATUS written = RegSetValueExW(key.get(), plwire::kAccountValueName, 0, REG_BINARY,
                                           sealed.pbData, sealed.cbData);
    if (written != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(written));
        return AccountSave::kNotWritten;
    }
    return AccountSave::kStored;
}
