// The security descriptor of the server's objects, written as SDDL: generic all to SYSTEM (SY),
// built-in Administrators (BA) and Authenticated Users (AU); nothing for anyone else.
#include "shared_security.h"

#include <sddl.h>

namespace plserver {

namespace {
constexpr wchar_t kSharedSddl[] = L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;GA;;;AU)";
}

SharedSecurity::SharedSecurity() noexcept {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kSharedSddl, SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return;
    }
    descriptor_.reset(descriptor);
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = descriptor;
    attributes_.bInheritHandle = FALSE;
}

} // namespace plserver
