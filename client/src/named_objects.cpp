// Opening and closing the server's named objects. The library never creates any of them:
// a missing object only ever means that the server is not reachable.
#include "named_objects.h"

#include "client_state.h"
#include "srw_guard.h"
#include "subscription.h"

#include <cstdio>

namespace pl2 {
namespace {

// Threads that make their first request at the same moment would otherwise open and close the
// three common handles under each other's feet. Opening and closing take the lock exclusively,
// reading and copying them shared; nobody holds it across a wait.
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

plwin::UniqueHandle duplicateHandle(HANDLE handle) noexcept {
    HANDLE copy = nullptr;
    if (handle == nullptr || !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(),
                                              &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return {};
    return plwin::UniqueHandle(copy);
}

CommonHandlesCopy::CommonHandlesCopy() noexcept {
    plwin::SrwSharedGuard guard(commonLock);
    if (!commonOpen()) return;
    map = duplicateHandle(state.hCommMap.get());
    request = duplicateHandle(state.hEvReq.get());
    reply = duplicateHandle(state.hEvEnd.get());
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
    plwin::UniqueHandle event;
    plwin::UniqueHandle area;
    {
        plwin::SrwExclusiveGuard guard(stateLock);
        event = std::move(state.hAppEvent);
        area = std::move(state.hAppError);
        state.clientNo = 0;
    }
    clearRelayWindow();
}

void closeAll() noexcept {
    closeCommon();
    closeClient();
}

void closeAllAtUnload() noexcept {
    if (const plwin::SrwTryExclusiveGuard guard(commonLock); guard.owns()) closeCommonLocked();
    if (const plwin::SrwTryExclusiveGuard guard(stateLock); guard.owns()) {
        state.hAppEvent.reset();
        state.hAppError.reset();
        state.hListener.reset();
        state.clientNo = 0;
    }
}

std::uint32_t serverUp() noexcept {
    plwin::SrwSharedGuard guard(commonLock);
    return serverUpLocked();
}

} // namespace pl2
