// The world mapping of a drawing surface: world coordinates (millimetres, x to the right, y
// upwards) to surface pixels, pixel = scale * world + offset, truncated towards zero. Pure
// arithmetic, shared by the runtime's size update and the drawing primitives.
#pragma once

#include <cstdint>

struct WorldMapping {
    double xOffset = 0.0, yOffset = 0.0;
    double xScale = 639.0 / 214.0, yScale = 479.0 / 160.0;
    double centreX = 107.0, centreY = 80.0;
    double xMin = 0.0, yMin = 0.0, xMax = 214.0, yMax = 160.0; // the world window
};

struct PixelPoint {
    int32_t x, y;
};

// A rectangle of surface pixels, y upwards: (x1, y1) its bottom-left, (x2, y2) its top-right
// corner.
struct PixelRect {
    int32_t x1, y1, x2, y2;
};

// Millimetres per pixel in x and y (0.1 until the display's sizes replace them).
struct UnitSizes {
    double x = 0.1, y = 0.1;
};
UnitSizes& unitSizes() noexcept;

// Maps the world window onto the pixel area (left, bottom, right, top). A window of no width or
// height leaves the mapping as it was.
void setWorldWindow(WorldMapping& m, int32_t left, int32_t bottom, int32_t right, int32_t top,
                    double xMin, double yMin, double xMax, double yMax) noexcept;
// World window (0, 0, width * unit x, height * unit y) of the area; 0 counts as half a unit.
void setWorldFromArea(WorldMapping& m, int32_t left, int32_t bottom, int32_t right,
                      int32_t top) noexcept;

inline PixelPoint worldToPixel(const WorldMapping& m, double x, double y) noexcept {
    return {static_cast<int32_t>(m.xScale * x + m.xOffset),
            static_cast<int32_t>(m.yScale * y + m.yOffset)};
}

// A pixel coordinate that stays within what clipping handles, however far outside the world
// point lies: a value beyond 32 bits cannot be converted at all (the conversion is undefined and
// on x86 turns a far point on one side into one on the other).
inline int32_t clampedPixel(double v) noexcept {
    constexpr double kLimit = 1073741824.0;
    if (!(v > -kLimit)) return static_cast<int32_t>(-kLimit);
    if (v > kLimit) return static_cast<int32_t>(kLimit);
    return static_cast<int32_t>(v);
}

// The pixel of any world point, inside the world window or far beyond it.
inline PixelPoint worldToClampedPixel(const WorldMapping& m, double x, double y) noexcept {
    return {clampedPixel(m.xScale * x + m.xOffset), clampedPixel(m.yScale * y + m.yOffset)};
}

inline bool insideWorldWindow(const WorldMapping& m, double x, double y) noexcept {
    return x >= m.xMin && x <= m.xMax && y >= m.yMin && y <= m.yMax;
}
