// The services layers above lend the runtime, with defaults that do nothing until they are set.
#include "runtime_hooks.h"

namespace {

void noPanels(ScreenWindow&, RECT&) noexcept {}
void noSizeSettings() noexcept {}

RuntimeHooks g_hooks = {noPanels, noSizeSettings};

} // namespace

void setRuntimeHooks(const RuntimeHooks& hooks) noexcept {
    if (hooks.layoutPanels) g_hooks.layoutPanels = hooks.layoutPanels;
    if (hooks.reloadSizeSettings) g_hooks.reloadSizeSettings = hooks.reloadSizeSettings;
}

const RuntimeHooks& runtimeHooks() noexcept {
    return g_hooks;
}
