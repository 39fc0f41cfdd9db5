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

ProgramHooks hooksInForce = {leaveMenuItem, leaveMenuItemSize, scrollByNotches, nothingMore};

} // namespace

void setProgramHooks(const ProgramHooks& hooks) noexcept {
    if (hooks.drawItem) hooksInForce.drawItem = hooks.drawItem;
    if (hooks.measureItem) hooksInForce.measureItem = hooks.measureItem;
    if (hooks.wheel) hooksInForce.wheel = hooks.wheel;
    if (hooks.windowMade) hooksInForce.windowMade = hooks.windowMade;
}

const ProgramHooks& programHooks() noexcept {
    return hooksInForce;
}
