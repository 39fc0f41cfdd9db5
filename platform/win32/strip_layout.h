// Strips cut from the side of a rectangle, one after the other: the layout of panels, of sub-areas
// (child windows docked to a side) and of a frame's control bars. Pure, so the lowest layer holds
// it; rectangles in window pixels, y downwards, right and bottom exclusive.
#pragma once

#include <cstdint>

enum class StripSide { kLeft, kRight, kTop, kBottom };

struct StripRect {
    int32_t left, top, right, bottom;
    [[nodiscard]] constexpr bool empty() const noexcept { return left >= right || top >= bottom; }
};

// Cuts the strip along side with size held within [0, what rest has across that side], however
// little of rest remains: a frame's bars always get their place, the view takes what is left.
constexpr StripRect cutClampedStrip(StripSide side, int32_t size, StripRect& rest) noexcept {
    const bool leftOrRight = side == StripSide::kLeft || side == StripSide::kRight;
    const int32_t extent = leftOrRight ? rest.right - rest.left : rest.bottom - rest.top;
    const int32_t room = extent > 0 ? extent : 0;
    const int32_t clamped = size < 0 ? 0 : size > room ? room : size;
    StripRect strip = rest;
    switch (side) {
    case StripSide::kLeft:
        strip.right = rest.left + clamped;
        rest.left = strip.right;
        break;
    case StripSide::kRight:
        strip.left = rest.right - clamped;
        rest.right = strip.left;
        break;
    case StripSide::kTop:
        strip.bottom = rest.top + clamped;
        rest.top = strip.bottom;
        break;
    case StripSide::kBottom:
        strip.top = rest.bottom - clamped;
        rest.bottom = strip.top;
        break;
    }
    return strip;
}

// Cuts the strip of size along side from rest. False (rest unchanged, strip empty) when nothing
// of rest would remain; a negative size cuts an empty strip.
constexpr bool cutStrip(StripSide side, int32_t size, StripRect& rest, StripRect& strip) noexcept {
    StripRect r = rest;
    const StripRect s = cutClampedStrip(side, size, r);
    if (r.empty()) {
        strip = {0, 0, 0, 0};
        return false;
    }
    rest = r;
    strip = s;
    return true;
}
