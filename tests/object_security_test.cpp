// Who may open the server's objects, read back from the objects themselves: the shared objects
// grant every authenticated user what the client library opens them with, and the control pipe
// only the account that started the server, SYSTEM and Administrators. Wine stores descriptors
// exactly but enforces none, so only reading them back shows a wrong one.
#include "client_state.h"
#include "client_test_support.h"
#include "pl2dll.h"
#include "pl_wire.h"
#include "server_process.h"
#include "unique_handle.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

using pltest::ServerProcess;

namespace {

// String SIDs in the form ConvertSidToStringSidW produces, so they can be used directly as keys
// into the map allowedAccess returns.
constexpr wchar_t kSystem[] = L"S-1-5-18";
constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";
constexpr wchar_t kAuthenticatedUsers[] = L"S-1-5-11";

// A SID that cannot be converted becomes "?", which matches none of the expected accounts and so
// makes a comparison fail instead of hiding the entry.
std::wstring sidText(PSID sid) {
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) return L"?";
    // The API allocates the text with LocalAlloc. The returned wstring is built before owner is
    // destroyed, so the copy is complete when the memory is freed.
    plwin::UniqueLocalMemory owner(text);
    return text;
}

std::wstring ownSid() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return L"";
    plwin::UniqueHandle token(raw);
    // TOKEN_USER holds only a pointer to the SID, and the SID itself is written behind the
    // structure in the same buffer. The buffer therefore needs room for the longest SID, and the
    // text must be made before it goes out of scope.
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenUser, buffer, sizeof buffer, &size)) return L"";
    return sidText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

// What each account is allowed on the object, generic rights mapped to the object's own.
std::map<std::wstring, ACCESS_MASK> allowedAccess(HANDLE object, GENERIC_MAPPING mapping) {
    std::map<std::wstring, ACCESS_MASK> allowed;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Reading the DACL needs READ_CONTROL on the handle. On failure the map stays empty, which
    // both tests report as missing accounts.
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                        &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return allowed;
    // dacl points into the descriptor, so the descriptor must live until the loop has finished.
    plwin::UniqueLocalMemory owner(descriptor);
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) continue;
        auto* header = static_cast<ACE_HEADER*>(ace);
        // Deny entries and other kinds are passed over: the map holds what is granted, not the
        // effective access after denials.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        auto* allowedAce = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        ACCESS_MASK mask = allowedAce->Mask;
        MapGenericMask(&mask, &mapping);
        // The SID lies inside the entry, starting at SidStart. Several entries for one account are
        // merged, since a new key starts at 0.
        allowed[sidText(&allowedAce->SidStart)] |= mask;
    }
    return allowed;
}

constexpr GENERIC_MAPPING kEventMapping = {STANDARD_RIGHTS_READ | 0x0001,
                                           STANDARD_RIGHTS_WRITE | EVENT_MODIFY_STATE,
                                           STANDARD_RIGHTS_EXECUTE | SYNCHRONIZE, EVENT_ALL_ACCESS};
// GENERIC_WRITE alone maps to standard rights here, without SYNCHRONIZE, so it would not cover
// what clients need on the mutex.
constexpr GENERIC_MAPPING kMutexMapping = {STANDARD_RIGHTS_READ | 0x0001, STANDARD_RIGHTS_WRITE,
                                           STANDARD_RIGHTS_EXECUTE | SYNCHRONIZE, MUTEX_ALL_ACCESS};
constexpr GENERIC_MAPPING kSectionMapping = {
    STANDARD_RIGHTS_READ | SECTION_QUERY | SECTION_MAP_READ,
    STANDARD_RIGHTS_WRITE | SECTION_MAP_WRITE, STANDARD_RIGHTS_EXECUTE | SECTION_MAP_EXECUTE,
    SECTION_ALL_ACCESS};
constexpr GENERIC_MAPPING kFileMapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE,
                                          FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};

TEST(ObjectSecurity, SharedObjectsGrantUsersWhatClientsOpenThemWith) {
    resetClientState();
    ServerProcess server;
    ASSERT_TRUE(server.start(L""));
    ASSERT_EQ(PL_Init(nullptr), 0);
    char clientEvent[plwire::kObjectNameCapacity];
    char notificationArea[plwire::kObjectNameCapacity];
    // The per-client names contain the client number, so they can be built only after PL_Init has
    // succeeded.
    std::snprintf(clientEvent, sizeof clientEvent, plwire::kClientEventFormat,
                  static_cast<unsigned>(pl2::state.clientNo));
    std::snprintf(notificationArea, sizeof notificationArea, plwire::kNotificationAreaFormat,
                  static_cast<unsigned>(pl2::state.clientNo));

    struct Case {
        const char* name;
        HANDLE handle;
        GENERIC_MAPPING mapping;
        ACCESS_MASK usersNeed; // what the client library opens the object with
    };
    // READ_CONTROL is all the probe asks for, so a missing right shows up in the mask comparison,
    // not as a failed open.
    const Case cases[] = {
        {plwire::kRequestAreaName, OpenFileMappingA(READ_CONTROL, FALSE, plwire::kRequestAreaName),
         kSectionMapping, FILE_MAP_ALL_ACCESS},
        {notificationArea, OpenFileMappingA(READ_CONTROL, FALSE, notificationArea), kSectionMapping,
         FILE_MAP_ALL_ACCESS},
        {plwire::kRequestEventName, OpenEventA(READ_CONTROL, FALSE, plwire::kRequestEventName),
         kEventMapping, EVENT_ALL_ACCESS},
        {plwire::kReplyEventName, OpenEventA(READ_CONTROL, FALSE, plwire::kReplyEventName),
         kEventMapping, EVENT_ALL_ACCESS},
        {clientEvent, OpenEventA(READ_CONTROL, FALSE, clientEvent), kEventMapping,
         EVENT_ALL_ACCESS},
        {plwire::kRequestMutexName, OpenMutexA(READ_CONTROL, FALSE, plwire::kRequestMutexName),
         kMutexMapping, SYNCHRONIZE | MUTEX_MODIFY_STATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plwin::UniqueHandle handle(c.handle);
        ASSERT_TRUE(handle.valid());
        const auto allowed = allowedAccess(handle.get(), c.mapping);
        // Stops before at(), which would throw for an absent account.
        ASSERT_TRUE(allowed.count(kAuthenticatedUsers));
        // Extra rights pass; one missing bit of usersNeed fails.
        EXPECT_EQ(allowed.at(kAuthenticatedUsers) & c.usersNeed, c.usersNeed);
    }
    EXPECT_EQ(PL_UnInit(), 0);
    resetClientState();
}

TEST(ObjectSecurity, ControlPipeIsOpenOnlyToTheStartingUserSystemAndAdministrators) {
    ServerProcess server;
    ASSERT_TRUE(server.start(L""));
    plwin::UniqueHandle pipe;
    // A busy pipe is retried up to 50 times with waits of up to 100 ms, about five seconds in
    // total.
    for (int attempt = 0; attempt < 50 && !pipe.valid(); ++attempt) {
        const HANDLE raw = CreateFileW(server.pipeName().c_str(), READ_CONTROL, 0, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
        if (raw != INVALID_HANDLE_VALUE)
            pipe.reset(raw);
        else
            WaitNamedPipeW(server.pipeName().c_str(), 100);
    }
    ASSERT_TRUE(pipe.valid());
    const auto allowed = allowedAccess(pipe.get(), kFileMapping);
    // Closes the probe's connection before the ping below connects to the same pipe.
    pipe.reset();

    const std::wstring user = ownSid();
    ASSERT_FALSE(user.empty());
    std::map<std::wstring, bool> expected = {
        {kSystem, true}, {kAdministrators, true}, {user, true}};
    std::map<std::wstring, bool> found;
    // Reduces each mask to full access or not: an account with only FILE_GENERIC_READ gives false.
    // Comparing whole maps also catches any additional account.
    for (const auto& [sid, mask] : allowed)
        found[sid] = (mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
    EXPECT_EQ(found, expected);
    EXPECT_EQ(server.control("ping"), "OK") << "the channel serves on after the probe";
}

} // namespace
