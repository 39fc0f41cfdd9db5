// Creation of a client's objects under the shared access rule. A client of an earlier server may
// still hold objects of the same number: such a number is refused, since that client would go on
// reading the new client's notifications and its disconnect would end the new client.
#include "client_objects.h"

#include "shared_security.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace plserver {
namespace {

// What the "small-area" fault makes: room for alive and heartbeat, not for the block.
constexpr DWORD kSmallAreaSize = 16;

void objectName(const char* format, std::uint32_t number, bool localNames,
                char (&out)[plwire::kObjectNameCapacity]) noexcept {
    std::snprintf(out, sizeof out, format, static_cast<unsigned>(number));
    if (localNames)
        std::memmove(out, out + plwire::kGlobalPrefixLength,
                     std::strlen(out) - plwire::kGlobalPrefixLength + 1);
}

} // namespace

DWORD ClientObjects::create(std::uint32_t number, bool localNames, HandshakeFault fault,
                            std::uint8_t traceLevel) noexcept {
    close();
    SharedSecurity security;
    if (!security.valid()) return GetLastError();
    char name[plwire::kObjectNameCapacity];

    if (fault != HandshakeFault::kNoEvent) {
        objectName(plwire::kClientEventFormat, number, localNames, name);
        event_.reset(CreateEventA(security.attributes(), TRUE, FALSE, name));
        const DWORD error = GetLastError();
        if (!event_ || error == ERROR_ALREADY_EXISTS) {
            close();
            return error;
        }
    }

    if (fault != HandshakeFault::kNoArea) {
        const DWORD size = fault == HandshakeFault::kSmallArea
                               ? kSmallAreaSize
                               : static_cast<DWORD>(sizeof(plwire::NotificationBlock));
        objectName(plwire::kNotificationAreaFormat, number, localNames, name);
        area_.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, security.attributes(), PAGE_READWRITE,
                                       0, size, name));
        if (area_ && GetLastError() == ERROR_ALREADY_EXISTS) {
            close();
            return ERROR_ALREADY_EXISTS;
        }
        if (area_) view_.emplace(area_.get(), FILE_MAP_ALL_ACCESS);
        if (!area_ || !*view_) {
            const DWORD error = GetLastError() != 0 ? GetLastError() : ERROR_NOT_ENOUGH_MEMORY;
            close();
            return error;
        }
        // The view spans whole pages, so its size cannot tell a small area: the server knows.
        if (fault != HandshakeFault::kSmallArea) {
            block_ = view_->as<plwire::NotificationBlock>();
        }
        if (block_ != nullptr) {
            std::memset(static_cast<void*>(block_), 0, sizeof *block_);
            block_->clientTraceLevel = traceLevel;
            std::atomic_ref<std::uint32_t>(block_->alive).store(1);
        }
    }
    return 0;
}

void ClientObjects::announceLoss() noexcept {
    if (block_ != nullptr) std::atomic_ref<std::uint32_t>(block_->alive).store(0);
}

void ClientObjects::close() noexcept {
    block_ = nullptr;
    view_.reset();
    area_.reset();
    event_.reset();
}

void ClientObjects::signal() const noexcept {
    if (event_) SetEvent(event_.get());
}

} // namespace plserver
