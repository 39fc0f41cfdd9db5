// Opening and closing the server's named objects. The library never creates any of them:
// a missing object only ever means that the server is not reachable.
#include "named_objects.h"

#include "client_state.h"

#include <cstdio>

namespace pl2 {

const char* objectName(const char* name) noexcept {
    return noGlobalPrefix ? name + plwire::kGlobalPrefixLength : name;
}

ClientObjectName::ClientObjectName(const char* format, std::uint32_t clientNo) noexcept {
    std::snprintf(text_.data(), text_.size(), format, static_cast<unsigned>(clientNo));
}

const char* ClientObjectName::c_str() const noexcept { return objectName(text_.data()); }

bool ensureCommon(std::uint8_t prefixFlag) noexcept {
    if (!state.hCommMap || !state.hEvReq || !state.hEvEnd) {
        noGlobalPrefix = prefixFlag;
        state.hCommMap.reset(
            OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, objectName(plwire::kRequestAreaName)));
        state.hEvReq.reset(
            OpenEventA(EVENT_ALL_ACCESS, FALSE, objectName(plwire::kRequestEventName)));
        state.hEvEnd.reset(
            OpenEventA(EVENT_ALL_ACCESS, FALSE, objectName(plwire::kReplyEventName)));
        if (!state.hCommMap || !state.hEvReq || !state.hEvEnd) closeCommon();
    }
    return state.hCommMap && state.hEvReq && state.hEvEnd && serverUp() != 0;
}

void closeCommon() noexcept {
    state.hCommMap.reset();
    state.hEvReq.reset();
    state.hEvEnd.reset();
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
    plwin::MappedView view(state.hCommMap.get(), FILE_MAP_ALL_ACCESS);
    const auto* block = view.as<plwire::RequestBlock>();
    return block != nullptr ? block->serverUp : 0;
}

} // namespace pl2
