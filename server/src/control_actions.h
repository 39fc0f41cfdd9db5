// What each control command does to a running server. The channel and the --fault option both
// come through here, so a start-up fault behaves exactly like one sent later.
#pragma once

#include "control_command.h"

#include <string_view>

namespace plserver {

class ServerRuntime;

ControlReply runControlLine(std::string_view line, ServerRuntime& runtime);

} // namespace plserver
