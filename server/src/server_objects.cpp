// Creation of the shared objects under the shared access rule. An object that already exists was
// kept by a client after its server stopped or died; whether another server runs is the instance
// mutex's business, so existing objects are simply taken over.
#include "server_objects.h"

#include "shared_security.h"

namespace plserver {

const char* ServerObjects::name(const char* wireName, bool localNames) noexcept {
    return localNames ? wireName + plwire::kGlobalPrefixLength : wireName;
}

DWORD ServerObjects::create(bool localNames, std::uint32_t areaSize) noexcept {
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
        return 0;
    };

    const char* areaName = name(plwire::kRequestAreaName, localNames);
    DWORD error = 0;
    if (areaSize < plwire::kRequestAreaMinSize) {
        error = createSmallArea(security.attributes(), areaSize, areaName);
    } else {
        area_.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, security.attributes(), PAGE_READWRITE,
                                       0, areaSize, areaName));
    }
    if (error == 0) error = check(area_, areaName);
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
        // Nothing was announced yet: leave serverUp as the earlier server left it.
        block_ = nullptr;
        close();
        return error;
    }
    // A taken-over event may still carry a signal meant for the earlier server or its clients.
    ResetEvent(requestEvent_.get());
    ResetEvent(replyEvent_.get());
    return 0;
}

DWORD ServerObjects::createSmallArea(SECURITY_ATTRIBUTES* security, std::uint32_t areaSize,
                                     const char* areaName) noexcept {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t path[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"pla", 0, path) == 0) {
        failedObject_ = "temporary file of a small request area";
        return GetLastError();
    }
    areaFile_.reset(CreateFileW(
        path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!areaFile_) {
        failedObject_ = "temporary file of a small request area";
        return GetLastError();
    }
    area_.reset(
        CreateFileMappingA(areaFile_.get(), security, PAGE_READWRITE, 0, areaSize, areaName));
    return 0;
}

void ServerObjects::close() noexcept {
    if (block_ != nullptr) block_->serverUp = 0;
    block_ = nullptr;
    view_.reset();
    area_.reset();
    areaFile_.reset();
    requestEvent_.reset();
    replyEvent_.reset();
    mutex_.reset();
}

} // namespace plserver
