// Clipping of a pixel segment to a rectangle by the Cohen-Sutherland method, in at most four
// passes: region bits 1 left, 2 right, 4 above the top, 8 below the bottom (y upwards).
#pragma once

#include <cstdint>

struct ClipRect {
    int32_t left, bottom, right, top;
};

// Region bits of a point.
constexpr unsigned clipRegion(const ClipRect& r, int32_t x, int32_t y) noexcept {
    return (x < r.left ? 1u : 0u) | (x > r.right ? 2u : 0u) | (y > r.top ? 4u : 0u) |
           (y < r.bottom ? 8u : 0u);
}

// Clips the segment in place; false when nothing of it is left after four passes.
[[nodiscard]] bool clipSegment(const ClipRect& r, int32_t& x1, int32_t& y1, int32_t& x2,
                               int32_t& y2) noexcept;
