// The key table of the keyboard module, free of the platform headers.
#pragma once

#include <cstdint>

// The key code of a virtual key with a modifier (0 none, 1 Shift, 2 Ctrl, 3 Alt); 0 when the key
// has no entry.
int32_t keyCodeForVirtualKey(unsigned virtualKey, int modifier) noexcept;
