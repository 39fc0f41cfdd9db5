// The services layers above lend the runtime, with defaults that do nothing until they are set.
#include "runtime_hooks.h"

namespace {

void noPanels(ScreenWindow&, RECT&) noexcept {}
void noSizeSettings() noexcept {}

RuntimeHooks hooksInForce = {noPanels, noSizeSettings};

} // namespace

void setRuntimeHooks(const RuntimeHooks& hooks) noexcept {
    if (hooks.layoutPanels) hooksInForce.layoutPanels = hooks.layoutPanels;
    if (hooks.reloadSizeSettings) hooksInForce.reloadSizeSettings = hooks.reloadSizeSettings;
}

const RuntimeHooks& runtimeHooks() noexcept {
    return hooksInForce;
}
