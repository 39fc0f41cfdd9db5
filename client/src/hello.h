// The hello record that introduces this process to the server: its Windows session, the
// Windows user and the account stored for the system.
#pragma once

#include "pl_wire.h"

#include <string_view>

namespace pl2 {

void fillHello(plwire::HelloRecord& hello) noexcept;

// The account part alone: the first two strings of a UTF-16 multi-string (at most 512
// characters are looked at), each converted to UTF-8 and cut to what the field leaves.
void fillAccount(std::u16string_view multiString, char (&account)[512]) noexcept;

} // namespace pl2
