// Cohen-Sutherland clipping with intersections in double precision, truncated.
#include "line_clip.h"

// Each pass moves one outside endpoint, the first before the second, onto the line of an edge it
// lies beyond, then takes the region bits afresh.
bool clipSegment(const ClipRect& r, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) noexcept {
    for (int pass = 0; pass < 4; ++pass) {
        unsigned c1 = clipRegion(r, x1, y1);
        unsigned c2 = clipRegion(r, x2, y2);
        if ((c1 | c2) == 0) return true;
        if (c1 & c2) return false;
        unsigned c = c1 ? c1 : c2;
        double dx = static_cast<double>(x2) - x1;
        double dy = static_cast<double>(y2) - y1;
        double x, y;
        // The endpoints share no region bit here, so the other one is not left of this edge and dx
        // cannot be zero.
        if (c & 1u) {
            x = r.left;
            y = y1 + dy * (r.left - x1) / dx;
        } else if (c & 2u) {
            x = r.right;
            y = y1 + dy * (r.right - x1) / dx;
        } else if (c & 4u) {
            y = r.top;
            x = x1 + dx * (r.top - y1) / dy;
        } else {
            y = r.bottom;
            x = x1 + dx * (r.bottom - y1) / dy;
        }
        if (c == c1) {
            x1 = static_cast<int32_t>(x);
            y1 = static_cast<int32_t>(y);
        } else {
            x2 = static_cast<int32_t>(x);
            y2 = static_cast<int32_t>(y);
        }
    }
    // The fourth pass may have moved a point, so both are tested once more.
    return clipRegion(r, x1, y1) == 0 && clipRegion(r, x2, y2) == 0;
}
