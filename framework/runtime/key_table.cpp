// The key table: DOS-style codes of the extended keys, one per modifier. Kept free of the
// platform headers; the virtual-key numbers are the system's fixed values.
#include "key_table.h"

#include "key_codes.h"

namespace {

struct KeyEntry {
    unsigned virtualKey;
    int32_t plain, shift, ctrl, alt;
};

constexpr KeyEntry kKeyTable[] = {
    {0x09, kKeyTab, 271, kKeyCtrlTab, 256}, // Tab
    {0x0C, 256, 53, 256, 256},              // Clear
    {0x21, 329, 57, 388, 329},              // Page up
    {0x22, 337, 51, 374, 337},              // Page down
    {0x23, 335, 49, 373, 335},              // End
    {0x24, 327, 55, 375, 327},              // Home
    {0x25, 331, 52, 371, 331},              // Left
    {0x26, 328, 56, 397, 328},              // Up
    {0x27, 333, 54, 372, 333},              // Right
    {0x28, 336, 50, 401, 336},              // Down
    {0x2D, 338, 48, 402, 338},              // Insert
    {0x2E, 339, 46, 403, 339},              // Delete
    {0x70, kKeyF1, 340, 350, kKeyF1},       // F1
    {0x71, 316, 341, 351, 316},             // F2
    {0x72, 317, 342, 352, 317},             // F3
    {0x73, 318, 343, 353, 318},             // F4
    {0x74, kKeyF5, 344, 354, kKeyF5},       // F5
    {0x75, 320, 345, 355, 320},             // F6
    {0x76, 321, 346, 356, 321},             // F7
    {0x77, 322, 347, 357, 322},             // F8
    {0x78, 323, 348, 358, 323},             // F9
    {0x79, 324, 349, 359, 324},             // F10
    {0x7A, 389, 391, 393, 389},             // F11
    {0x7B, 390, 392, 394, 390},             // F12
};

} // namespace

int32_t keyCodeForVirtualKey(unsigned virtualKey, int modifier) noexcept {
    for (const KeyEntry& entry : kKeyTable) {
        if (entry.virtualKey != virtualKey) continue;
        switch (modifier) {
        case 1:
            return entry.shift;
        case 2:
            return entry.ctrl;
        case 3:
            return entry.alt;
        default:
            return entry.plain;
        }
    }
    return 0;
}
