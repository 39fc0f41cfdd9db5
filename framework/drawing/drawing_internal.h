// What the drawing primitives' files share among themselves: the GDI pen, the arc-in-progress
// counter and the point buffer.
#pragma once

#include "drawing.h"

// Makes and selects the device pen when the state's pen is invalid (inside an output bracket).
void ensureGdiPen(DrawSurface* s) noexcept;
// Non-zero while an arc is being drawn: its lines are not lengthened to include their end.
int& arcsInProgress() noexcept;
PointBuffer& pointBuffer() noexcept;
// The surface's routine table (GDI when it has none).
inline const DrawRoutines& routinesOf(const DrawSurface* s) noexcept {
    return s->routines ? *s->routines : gdiRoutines();
}
// Draws the pixel points as joined segments with DrawLine (caps at the joins of wide lines);
// closed when first and last point are the same.
void drawPixelPolyline(DrawSurface* s, const PixelPoint* points, int count) noexcept;
