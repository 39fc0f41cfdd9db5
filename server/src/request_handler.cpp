// One switch over the command codes. A command this server does not know gets the reference
// server's own "unknown command" result, never silence, so a client always learns the outcome.
#include "request_handler.h"

#include "reference_server.h"

namespace plserver {
namespace {

std::int32_t echo(plwire::RequestBlock& block) noexcept {
    const std::uint8_t mask = echoMask(block.clientNo);
    for (std::uint8_t& byte : block.data) byte ^= mask;
    // Wrapping arithmetic: the test may pick any param.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(block.param) *
                                         static_cast<std::uint32_t>(kEchoParamFactor) +
                                     block.clientNo);
}

} // namespace

HandledRequest RequestHandler::handle(plwire::RequestBlock& block, std::int32_t version) {
    switch (block.command) {
    case plwire::kCmdHandshake:
        return {clients_.handshake(block), AfterReply::kServeOn};
    case plwire::kCmdDisconnect:
        clients_.disconnect(block.clientNo);
        relayWindows_.erase(block.clientNo);
        return {0, AfterReply::kServeOn};
    case plwire::kCmdRefresh:
        ++refreshes_;
        return {0, AfterReply::kServeOn};
    case plwire::kCmdRelayWindow:
        relayWindows_[block.clientNo] = block.param;
        return {0, AfterReply::kServeOn};
    case plwire::kCmdServerVersion:
        return {version, AfterReply::kServeOn};
    case plwire::kCmdEndServer:
        return {0, AfterReply::kEndServer};
    case plwire::kCmdRestart:
        return {0, AfterReply::kRestart};
    case kCmdEcho:
        return {echo(block), AfterReply::kServeOn};
    default:
        return {kResultUnknownCommand, AfterReply::kServeOn};
    }
}

std::int32_t RequestHandler::relayWindow(std::uint32_t clientNo) const {
    const auto found = relayWindows_.find(clientNo);
    return found == relayWindows_.end() ? 0 : found->second;
}

} // namespace plserver
