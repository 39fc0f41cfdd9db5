// The user's stored account ("USER" under HKEY_CURRENT_USER), read as the library reads it, with
// the reason when it cannot be used. The caller sees the text only to count it or to send it in a
// hello record; nothing here prints it.
#pragma once

#include "pl_wire.h"

#include <windows.h>

#include <string>

namespace plcheck {

enum class AccountState {
    kNotStored, // no key or no value: the hello carries an empty account
    kProtected, // REG_BINARY that this user unprotects
    kPlain,     // REG_MULTI_SZ in plain form
    kCannotUnprotect,
    kWrongType,
};

struct StoredAccount {
    AccountState state = AccountState::kNotStored;
    DWORD error = 0; // of the unprotect call
    DWORD valueType = 0;
    std::u16string name;
    std::u16string digest;
};

[[nodiscard]] StoredAccount readStoredAccount();

// The hello record a client of this process sends: session, user, the account.
void fillHello(const StoredAccount& account, plwire::HelloRecord& hello) noexcept;

} // namespace plcheck
