// What the runtime lends the dialog layer (dialog_hooks.cpp).
#pragma once

// Lends the dialog layer the runtime's surfaces, key codes and cross.
void installDialogHooks() noexcept;
