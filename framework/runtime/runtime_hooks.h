// What layers above the runtime lend it: they link the runtime, so it cannot call them. Until a
// layer sets its member the default does nothing (no panels to place, no settings to reload); each
// layer sets its own member once, before the windows that need it exist.
#pragma once

#include <windows.h>

struct ScreenWindow;

struct RuntimeHooks {
    // Places the window's panels inside rect and leaves in rect what remains.
    void (*layoutPanels)(ScreenWindow& screen, RECT& rect) noexcept = nullptr;
    // Reloads the display size settings on WM_DISPLAYCHANGE of the main window.
    void (*reloadSizeSettings)() noexcept = nullptr;
};

// Takes the members that are set; the others keep what they had, at first the defaults.
void setRuntimeHooks(const RuntimeHooks& hooks) noexcept;
// Every member callable.
[[nodiscard]] const RuntimeHooks& runtimeHooks() noexcept;
