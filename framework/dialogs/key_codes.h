// What a key press becomes in the framework's events, for every layer that reacts to one: the
// runtime's key translation makes these codes, the dialogs route them and programs bind them. Also
// the message the help key posts to the main window. Pure: no windows.h.
#pragma once

#include <cstdint>

// Codes of the extended keys, as the key table gives them (printable keys keep their character).
inline constexpr int32_t kKeyTab = 9;
inline constexpr int32_t kKeyCtrlTab = 270;
inline constexpr int32_t kKeyF1 = 315;
inline constexpr int32_t kKeyF5 = 319;

// Posted to the main window when the help key is pressed (the platform's WM_USER + 111).
inline constexpr unsigned kHelpKeyMessage = 0x0400 + 111;
