// Opening and closing the server's named objects. The library never creates any of them:
// a missing object only ever means that the server is not reachable.
#include "named_objects.h"

#include "client_state.h"
#include "srw_guard.h"

#include <cstdio>

namespace pl2 {
namespace {

// Threads that make their first request at the same moment would otherwise open and close the
// three common handles under each other's feet, and a disconnect or reconnect on one thread would
// close them under an exchange that waits on another. Opening and closing take the lock
// exclusively; an exchange holds it shared while it uses the handles. The exchange itself stays
// serialised by the server's mutex alone.
SRWLOCK commonLock = SRWLOCK_INIT;

bool commonOpen() noexcept {
    return state.hCommMap && state.hEvReq && state.hEvEnd;
}

void closeCommonLocked() noexcept {
    state.hCommMap.reset();
    state.hEvReq.reset();
    state.hEvEnd.reset();
}

std::uint32_t serverUpLocked() noexcept {
    plwin::MappedView view(state.hCommMap.get(), FILE_MAP_ALL_ACCESS);
    const auto* block = view.as<plwire::RequestBlock>();
    return block != nullptr ? block->serverUp : 0;
}

} // namespace

const char* objectName(const char* name) noexcept {
    return noGlobalPrefix ? name + plwire::kGlobalPrefixLength : name;
}

ClientObjectName::ClientObjectName(const char* format, std::uint32_t clientNo) noexcept {
    std::snprintf(text_.data(), text_.size(), format, static_cast<unsigned>(clientNo));
}

const char* ClientObjectName::c_str() const noexcept {
    return objectName(text_.data());
}

CommonHandlesInUse::CommonHandlesInUse() noexcept {
    AcquireSRWLockShared(&commonLock);
}

CommonHandlesInUse::~CommonHandlesInUse() {
    ReleaseSRWLockShared(&commonLock);
}

bool CommonHandlesInUse::open() const noexcept {
    return commonOpen();
}

bool ensureCommon(std::uint8_t prefixFlag) noexcept {
    {
        // The usual case, and the only one that must not wait behind a long exchange.
        plwin::SrwSharedGuard guard(commonLock);
        if (commonOpen()) return serverUpLocked() != 0;
    }
    {
        plwin::SrwExclusiveGuard guard(commonLock);
        if (!commonOpen()) {
            noGlobalPrefix = prefixFlag;
            state.hCommMap.reset(
                OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, objectName(plwire::kRequestAreaName)));
            state.hEvReq.reset(
                OpenEventA(EVENT_ALL_ACCESS, FALSE, objectName(plwire::kRequestEventName)));
            state.hEvEnd.reset(
                OpenEventA(EVENT_ALL_ACCESS, FALSE, objectName(plwire::kReplyEventName)));
            if (!commonOpen()) closeCommonLocked();
        }
        if (!commonOpen()) return false;
    }
    return serverUp() != 0;
}

void closeCommon() noexcept {
    plwin::SrwExclusiveGuard guard(commonLock);
    closeCommonLocked();
}

void closeClient() noexcept {
    state.hAppEvent.reset();
    state.hAppError.reset();
    state.clientNo = 0;
    state.hRelayWnd = nullptr;
}

void closeAll() noexcept {
    closeCommon();
    closeClient();
}

std::uint32_t serverUp() noexcept {
    plwin::SrwSharedGuard guard(commonLock);
    return serverUpLocked();
}

} // namespace pl2
