// Named objects as a client opens them. The section size comes from the native query, which the
// system library exports under the same name on every Windows version; without it the size is
// unknown rather than guessed from the page-sized view.
#include "server_objects.h"

#include "pl_wire.h"

#include <cstdio>

namespace plcheck {
namespace {

struct SectionBasicInformation {
    void* baseAddress;
    ULONG attributes;
    LARGE_INTEGER size;
};

using NtQuerySectionCall = LONG(WINAPI*)(HANDLE, int, void*, SIZE_T, SIZE_T*);
constexpr int kSectionBasicInformation = 0;

} // namespace

std::string objectName(const char* wireName, bool localNames) {
    return localNames ? std::string(wireName + plwire::kGlobalPrefixLength) : std::string(wireName);
}

std::string clientObjectName(const char* wireFormat, std::uint32_t clientNo, bool localNames) {
    char name[plwire::kObjectNameCapacity];
    std::snprintf(name, sizeof name, wireFormat, static_cast<unsigned>(clientNo));
    return objectName(name, localNames);
}

plwin::UniqueHandle openMapping(const std::string& name) noexcept {
    return plwin::UniqueHandle(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()));
}

plwin::UniqueHandle openEvent(const std::string& name) noexcept {
    return plwin::UniqueHandle(OpenEventA(EVENT_ALL_ACCESS, FALSE, name.c_str()));
}

plwin::UniqueHandle openMutex(const std::string& name) noexcept {
    return plwin::UniqueHandle(OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str()));
}

std::uint64_t sectionSize(HANDLE mapping) noexcept {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr || mapping == nullptr) return 0;
    const auto query = reinterpret_cast<NtQuerySectionCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "NtQuerySection")));
    if (query == nullptr) return 0;
    SectionBasicInformation info{};
    SIZE_T written = 0;
    if (query(mapping, kSectionBasicInformation, &info, sizeof info, &written) != 0) return 0;
    return info.size.QuadPart > 0 ? static_cast<std::uint64_t>(info.size.QuadPart) : 0;
}

} // namespace plcheck
