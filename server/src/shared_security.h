// The access rule every object of the server carries: clients run under other accounts than a
// server started as a service, so each object is opened up to SYSTEM, Administrators and every
// authenticated user.
#pragma once

#include "unique_handle.h"

#include <windows.h>

namespace plserver {

class SharedSecurity {
  public:
    // Builds the descriptor; on failure valid() is false and GetLastError() tells why.
    SharedSecurity() noexcept;
    [[nodiscard]] bool valid() const noexcept { return descriptor_.valid(); }
    // Attributes pointing at the descriptor, not inheritable; valid while this object lives.
    [[nodiscard]] SECURITY_ATTRIBUTES* attributes() noexcept { return &attributes_; }

  private:
    plwin::UniqueLocalMemory descriptor_;
    SECURITY_ATTRIBUTES attributes_{};
};

} // namespace plserver
