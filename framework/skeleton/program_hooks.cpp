// The routines a program lends the skeleton, with the skeleton's own handling as the defaults.
#include "program_hooks.h"

#include "program.h"

namespace {

void leaveMenuItem(int, DRAWITEMSTRUCT*) {}
void leaveMenuItemSize(int, MEASUREITEMSTRUCT*) {}
void scrollByNotches(UINT, short delta, POINT) {
    const int steps = (delta < 0 ? -delta : delta) / WHEEL_DELTA;
    for (int i = 0; i < steps; ++i) ProgramScroll(1, delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
}
void nothingMore() {}

ProgramHooks g_hooks = {leaveMenuItem, leaveMenuItemSize, scrollByNotches, nothingMore};

} // namespace

void setProgramHooks(const ProgramHooks& hooks) noexcept {
    if (hooks.drawItem) g_hooks.drawItem = hooks.drawItem;
    if (hooks.measureItem) g_hooks.measureItem = hooks.measureItem;
    if (hooks.wheel) g_hooks.wheel = hooks.wheel;
    if (hooks.windowMade) g_hooks.windowMade = hooks.windowMade;
}

const ProgramHooks& programHooks() noexcept {
    return g_hooks;
}
