// The look at the server's common objects: opened for reading only, and closed again at once, so
// the look itself keeps no object alive after the server has gone.
#include "server_presence.h"

#include "pl_wire.h"
#include "unique_handle.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

// The objects in one namespace: skip is 0 for the names with the global prefix, the prefix's
// length for the names without it.
bool serverUpIn(std::size_t skip) noexcept {
    plwin::UniqueHandle area(
        OpenFileMappingA(FILE_MAP_READ, FALSE, plwire::kRequestAreaName + skip));
    plwin::UniqueHandle request(OpenEventA(SYNCHRONIZE, FALSE, plwire::kRequestEventName + skip));
    plwin::UniqueHandle reply(OpenEventA(SYNCHRONIZE, FALSE, plwire::kReplyEventName + skip));
    if (!area || !request || !reply) return false;
    const plwin::MappedView view(area.get(), FILE_MAP_READ);
    const auto* block = view.as<const plwire::RequestBlock>();
    if (block == nullptr) return false;
    std::uint32_t up = 0;
    std::memcpy(&up, &block->serverUp, sizeof up);
    return up != 0;
}

} // namespace

bool serverIsUp() noexcept {
    return serverUpIn(0) || serverUpIn(plwire::kGlobalPrefixLength);
}
