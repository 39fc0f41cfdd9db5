// The world mapping's two set-ups.
#include "world_map.h"

// Solves scale and offset so that the window's edges land on the area's edges. The unit sizes are
// one shared object read at each set-up, so changing them leaves existing mappings alone.
UnitSizes& unitSizes() noexcept {
    static UnitSizes sizes;
    return sizes;
}

void setWorldWindow(WorldMapping& m, int32_t left, int32_t bottom, int32_t right, int32_t top,
                    double xMin, double yMin, double xMax, double yMax) noexcept {
    double w = xMax - xMin;
    double h = yMax - yMin;
    if (w == 0.0 || h == 0.0) return;
    m.xScale = (right - left) / w;
    // Pixels 10 to 110 over world 5 to 25 give scale 5 and offset (250 - 550) / 20 = -15.
    m.xOffset = (left * xMax - right * xMin) / w;
    m.yScale = (top - bottom) / h;
    m.yOffset = (bottom * yMax - top * yMin) / h;
    m.centreX = (xMin + xMax) / 2.0;
    m.centreY = (yMin + yMax) / 2.0;
    m.xMin = xMin;
    m.yMin = yMin;
    m.xMax = xMax;
    m.yMax = yMax;
}

void setWorldFromArea(WorldMapping& m, int32_t left, int32_t bottom, int32_t right,
                      int32_t top) noexcept {
    double width = right - left;
    double height = top - bottom;
    // A zero width would make setWorldWindow return early and keep the old mapping.
    if (width == 0.0) width = 0.5;
    if (height == 0.0) height = 0.5;
    setWorldWindow(m, left, bottom, right, top, 0.0, 0.0, width * unitSizes().x,
                   height * unitSizes().y);
}
