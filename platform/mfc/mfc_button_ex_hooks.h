// What CMFCButtonEx takes from the layer above that owns the colours: this layer may use nothing
// of it. Until set, checked buttons show a fixed orange face.
#pragma once

#include <windows.h>

struct ButtonExHooks {
    // The face colour of checked buttons (the program's colour table).
    COLORREF (*checkedColour)() noexcept = nullptr;
};

// Takes the members that are set; the others keep what they had, at first the defaults.
void setButtonExHooks(const ButtonExHooks& hooks) noexcept;
// Every member callable.
[[nodiscard]] const ButtonExHooks& buttonExHooks() noexcept;
