// The placement arithmetic of placement_rules.h.
#include "placement_rules.h"

namespace {

// One axis: set to 0, near edge at the cursor, far edge at the cursor, centred; checked in this
// order, the first bit present decides.
int onAxis(uint32_t word, int cursor, int size, uint32_t zero, uint32_t nearEdge, uint32_t farEdge,
           uint32_t centre) noexcept {
    if ((word & zero) != 0) return 0;
    if ((word & nearEdge) != 0) return cursor;
    if ((word & farEdge) != 0) return cursor - size;
    if ((word & centre) != 0) return cursor - size / 2;
    return cursor;
}

int clampAxis(int position, int size, int low, int high) noexcept {
    if (position < low) position = low;
    if (position + size > high) position = high - size;
    return position;
}

} // namespace

PlacePoint placeAtCursor(uint32_t word, PlacePoint cursor, int width, int height) noexcept {
    return {
        onAxis(word, cursor.x, width, kPlaceZeroX, kPlaceLeftAtX, kPlaceRightAtX, kPlaceCentreX),
        onAxis(word, cursor.y, height, kPlaceZeroY, kPlaceTopAtY, kPlaceBottomAtY, kPlaceCentreY)};
}

PlacePoint clampInto(PlacePoint corner, int width, int height, PlaceRect area) noexcept {
    return {clampAxis(corner.x, width, area.left, area.right),
            clampAxis(corner.y, height, area.top, area.bottom)};
}

PlacePoint centreOver(PlaceRect around, int width, int height) noexcept {
    return {around.left + (around.right - around.left - width) / 2,
            around.top + (around.bottom - around.top - height) / 2};
}
