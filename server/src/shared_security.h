// The access rules the server's objects carry. The shared objects are opened by clients that run
// under other accounts than a server started as a service, so they are open to SYSTEM,
// Administrators and every authenticated user. The control pipe can stop the server, make it
// misbehave and read hello records, so only the account that started the server, SYSTEM and
// Administrators may open it.
#pragma once

#include "unique_handle.h"

#include <windows.h>

namespace plserver {

enum class Audience {
    kAllUsers,     // SYSTEM, Administrators, Authenticated Users
    kStartingUser, // SYSTEM, Administrators, the account of this process
};

class SharedSecurity {
  public:
    // Builds the descriptor; on failure valid() is false and GetLastError() tells why.
    explicit SharedSecurity(Audience audience = Audience::kAllUsers) noexcept;
    [[nodiscard]] bool valid() const noexcept { return descriptor_.valid(); }
    // Attributes pointing at the descriptor, not inheritable; valid while this object lives.
    [[nodiscard]] SECURITY_ATTRIBUTES* attributes() noexcept { return &attributes_; }

  private:
    plwin::UniqueLocalMemory descriptor_;
    SECURITY_ATTRIBUTES attributes_{};
};

} // namespace plserver
