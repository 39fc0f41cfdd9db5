// Where a dialog goes relative to the cursor, without a window: the placement word's bits per
// axis, then the clamping into a rectangle (the reference rectangle, then the work area).
#pragma once

#include <cstdint>

// Placement word bits.
inline constexpr uint32_t kPlaceCentreX = 0x001, kPlaceZeroX = 0x002, kPlaceCentreY = 0x004,
                          kPlaceZeroY = 0x008, kPlaceOverParent = 0x010, kPlaceRightAtX = 0x020,
                          kPlaceLeftAtX = 0x040, kPlaceTopAtY = 0x080, kPlaceBottomAtY = 0x100;

struct PlaceRect {
    int left, top, right, bottom;
};
struct PlacePoint {
    int x, y;
};

// The top-left corner for a dialog of the size at the cursor by the word's axis bits (an axis
// without bits puts its near edge at the cursor).
[[nodiscard]] PlacePoint placeAtCursor(uint32_t word, PlacePoint cursor, int width,
                                       int height) noexcept;
// Not left of (above) the rectangle, and then not past its right (bottom) edge: a dialog larger
// than the rectangle ends at its far edge.
[[nodiscard]] PlacePoint clampInto(PlacePoint corner, int width, int height,
                                   PlaceRect area) noexcept;
// Centred over the rectangle (the parent window's).
[[nodiscard]] PlacePoint centreOver(PlaceRect around, int width, int height) noexcept;
