// The brush cache of the colour table: 16 brushes for the text-mode colours followed by 28 for
// the system colours, owned here and handed out as plain handles.
#include "colour_table.h"

#include "unique_handle.h"

#include <array>

namespace {

constexpr int kBrushCount = kFixedColourCount + kSystemColourCount;

std::array<plwin::UniqueBrush, kBrushCount> brushes;

// Position in brushes, or -1 for an index without a cached brush.
constexpr int brushSlot(int index) noexcept {
    if (index >= 0 && index < kFixedColourCount) return index;
    if (index >= kSystemColourFirst && index < kSystemColourFirst + kSystemColourCount)
        return kFixedColourCount + (index - kSystemColourFirst);
    return -1;
}

constexpr int tableIndexOfSlot(int slot) noexcept {
    return slot < kFixedColourCount ? slot : kSystemColourFirst + (slot - kFixedColourCount);
}

} // namespace

HBRUSH GetColourBrush(int index) noexcept {
    int slot = brushSlot(index);
    return slot < 0 ? nullptr : brushes[slot].get();
}

void ReloadSystemColours() noexcept {
    for (int n = 0; n < kSystemColourCount; ++n)
        SetColour(kSystemColourFirst + n, ::GetSysColor(n));
    for (int slot = 0; slot < kBrushCount; ++slot)
        brushes[slot].reset(::CreateSolidBrush(GetColour(tableIndexOfSlot(slot))));
}

void deleteColourBrushes() noexcept {
    for (plwin::UniqueBrush& brush : brushes) brush.reset();
}
