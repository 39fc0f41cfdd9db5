// Strips cut from the side of a rectangle, one after the other: the layout of panels and of
// sub-areas (child windows docked to a side). Pure; rectangles in window pixels, y downwards,
// right and bottom exclusive.
#pragma once

#include <cstdint>

enum class StripSide { left, right, top, bottom };

struct StripRect {
    int32_t left, top, right, bottom;
    [[nodiscard]] constexpr bool empty() const noexcept { return left >= right || top >= bottom; }
};

// Cuts the strip of size along side from rest. False (rest unchanged, strip empty) when nothing
// of rest would remain.
constexpr bool cutStrip(StripSide side, int32_t size, StripRect& rest, StripRect& strip) noexcept {
    StripRect r = rest;
    StripRect s = rest;
    switch (side) {
    case StripSide::left:
        s.right = rest.left + size;
        r.left = s.right;
        break;
    case StripSide::right:
        s.left = rest.right - size;
        r.right = s.left;
        break;
    case StripSide::top:
        s.bottom = rest.top + size;
        r.top = s.bottom;
        break;
    case StripSide::bottom:
        s.top = rest.bottom - size;
        r.bottom = s.top;
        break;
    }
    if (r.empty()) {
        strip = {0, 0, 0, 0};
        return false;
    }
    rest = r;
    strip = s;
    return true;
}
