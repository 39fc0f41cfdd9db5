// The security descriptors of the server's objects, written as SDDL: generic all to SYSTEM (SY),
// built-in Administrators (BA) and either Authenticated Users (AU) or the account of this
// process (its SID from the process token); nothing for anyone else.
#include "shared_security.h"

#include <sddl.h>

#include <string>

namespace plserver {
namespace {

constexpr wchar_t kAllUsersSddl[] = L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;GA;;;AU)";
constexpr wchar_t kOwnerSddlHead[] = L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;GA;;;";

// The SDDL of the account this process runs under ("S-1-5-..."), empty on failure.
std::wstring processUserSid() noexcept {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken)) return {};
    plwin::UniqueHandle token(rawToken);
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenUser, buffer, sizeof buffer, &size)) return {};
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) return {};
    plwin::UniqueLocalMemory owner(text);
    return text;
}

} // namespace

SharedSecurity::SharedSecurity(Audience audience) noexcept {
    std::wstring sddl;
    if (audience == Audience::kStartingUser) {
        const std::wstring sid = processUserSid();
        if (sid.empty()) return;
        sddl = kOwnerSddlHead + sid + L")";
    } else {
        sddl = kAllUsersSddl;
    }
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return;
    }
    descriptor_.reset(descriptor);
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = descriptor;
    attributes_.bInheritHandle = FALSE;
}

} // namespace plserver
