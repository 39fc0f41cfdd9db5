// Creation of the shared objects under the shared access rule. An object that already exists
// means another server owns the names, unless this server is coming back from a restart and
// clients still hold the objects it had made.
#include "server_objects.h"

#include "shared_security.h"

namespace plserver {

const char* ServerObjects::name(const char* wireName, bool localNames) noexcept {
    return localNames ? wireName + plwire::kGlobalPrefixLength : wireName;
}

DWORD ServerObjects::create(bool localNames, std::uint32_t areaSize, bool allowExisting) noexcept {
    close();
    SharedSecurity security;
    if (!security.valid()) {
        failedObject_ = "security descriptor";
        return GetLastError();
    }

    // Each step records what it made; the first failure closes everything made so far.
    auto check = [&](const plwin::UniqueHandle& handle, const char* what) -> DWORD {
        const DWORD error = GetLastError();
        if (!handle) {
            failedObject_ = what;
            return error != 0 ? error : ERROR_INVALID_HANDLE;
        }
        if (error == ERROR_ALREADY_EXISTS && !allowExisting) {
            failedObject_ = what;
            return ERROR_ALREADY_EXISTS;
        }
        return 0;
    };

    const char* areaName = name(plwire::kRequestAreaName, localNames);
    area_.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, security.attributes(), PAGE_READWRITE, 0,
                                   areaSize, areaName));
    DWORD error = check(area_, areaName);
    if (error == 0) {
        view_.emplace(area_.get(), FILE_MAP_ALL_ACCESS);
        block_ = view_->as<plwire::RequestBlock>();
        if (block_ == nullptr) {
            failedObject_ = areaName;
            error = GetLastError() != 0 ? GetLastError() : ERROR_NOT_ENOUGH_MEMORY;
        }
    }
    if (error == 0) {
        const char* eventName = name(plwire::kRequestEventName, localNames);
        requestEvent_.reset(CreateEventA(security.attributes(), FALSE, FALSE, eventName));
        error = check(requestEvent_, eventName);
    }
    if (error == 0) {
        const char* eventName = name(plwire::kReplyEventName, localNames);
        replyEvent_.reset(CreateEventA(security.attributes(), FALSE, FALSE, eventName));
        error = check(replyEvent_, eventName);
    }
    if (error == 0) {
        const char* mutexName = name(plwire::kRequestMutexName, localNames);
        mutex_.reset(CreateMutexA(security.attributes(), FALSE, mutexName));
        error = check(mutex_, mutexName);
    }
    if (error != 0) {
        // The objects were not ours to announce: leave serverUp of a foreign area alone.
        block_ = nullptr;
        close();
    }
    return error;
}

void ServerObjects::close() noexcept {
    if (block_ != nullptr) block_->serverUp = 0;
    block_ = nullptr;
    view_.reset();
    area_.reset();
    requestEvent_.reset();
    replyEvent_.reset();
    mutex_.reset();
}

} // namespace plserver
