// The checks of this machine and its running server that change nothing but what one version
// request changes. Each adds its lines to the report; what later checks need to know (which
// namespace the objects are in, whether the request mutex can be had) is kept in MachineState.
#pragma once

#include "check_report.h"
#include "request_channel.h"

namespace plcheck {

struct MachineState {
    CommonObjects common;     // opened in the namespace that has them (Global\ first)
    bool serving = false;     // objects complete and the first word not 0
    bool mutexUsable = false; // the request mutex exists and was obtained
};

// Opens the common objects without reporting: the service line already depends on the answer.
void openCommonObjects(MachineState& state);

void checkService(Report& report, const MachineState& state);
void checkCommonObjects(Report& report, const MachineState& state);
void checkRequestMutex(Report& report, MachineState& state);
void checkVersionRequest(Report& report, const MachineState& state);
void checkSettings(Report& report);
void checkAccount(Report& report);
void checkLanguage(Report& report);

// "1520 ms" or "1.5 s": a duration as a figure.
[[nodiscard]] std::string durationText(unsigned long ms);

} // namespace plcheck
