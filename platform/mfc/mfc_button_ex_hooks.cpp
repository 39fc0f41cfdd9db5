// The colours CMFCButtonEx takes from above, with a fixed orange until they are set.
#include "mfc_button_ex_hooks.h"

namespace {

COLORREF fixedCheckedColour() noexcept {
    return RGB(255, 192, 0);
}

ButtonExHooks hooksInForce = {fixedCheckedColour};

} // namespace

void setButtonExHooks(const ButtonExHooks& hooks) noexcept {
    if (hooks.checkedColour) hooksInForce.checkedColour = hooks.checkedColour;
}

const ButtonExHooks& buttonExHooks() noexcept {
    return hooksInForce;
}
