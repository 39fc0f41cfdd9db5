// Drawing primitives on a runtime DrawSurface: world coordinates (millimetres, y upwards) mapped
// onto the surface's pixel area, clipped lines and points, arcs, circles and ellipses as
// polylines, pen state (colour, copy or XOR mode, dash pattern, width), two-colour frames,
// clipping of GDI output to the area and sub-areas. Output goes through GDI, or through OpenGL
// 1.1 immediate mode on surfaces switched to it (drawing_gl.h).
#pragma once

#include "arc_geometry.h"
#include "screen_window.h"
#include "strip_layout.h"
#include "world_map.h"

#include <cstdint>

// DrawSurface::drawFlags.
constexpr uint8_t kDrawNoClipRegion = 0x20;
constexpr uint8_t kDrawOpenGl = 0x40;
constexpr uint8_t kDrawnWithOpenGl = 0x80;
constexpr uint16_t kDrawKindNoClipRegion = 4;

// Join flags (SurfaceState::joinFlags).
constexpr uint32_t kLineStartCap = 0x20000;
constexpr uint32_t kLineEndCap = 0x40000;

// The surface's five primitive routines.
struct DrawRoutines {
    void (*pixelLine)(DrawSurface* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void (*pixelPoint)(DrawSurface* s, int32_t x, int32_t y);
    void (*circleArc)(DrawSurface* s, double cx, double cy, double r, double a0, double a1);
    void (*ellipseArc)(DrawSurface* s, double cx, double cy, double rx, double ry, double rotation,
                       double a0, double a1);
    void (*setDash)(DrawSurface* s, int16_t pattern);
};
// The GDI routines (what a surface with null routines uses).
const DrawRoutines& gdiRoutines() noexcept;

// World mapping.
void SetWorldWindow(DrawSurface* s, double xMin, double yMin, double xMax, double yMax) noexcept;
void SetWorldFromArea(DrawSurface* s) noexcept;

// Primitives; nothing is drawn on a surface without an open device context.
void DrawPoint(DrawSurface* s, double x, double y) noexcept;
void DrawCircleArc(DrawSurface* s, double cx, double cy, double radius, double start,
                   double end) noexcept;
void DrawEllipseArc(DrawSurface* s, double cx, double cy, double rx, double ry, double rotation,
                    double start, double end) noexcept;
// Pixel coordinates (surface, y upwards), clipped to the area shrunk by the pen's half-width;
// true when something was drawn.
bool DrawLine(DrawSurface* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) noexcept;
// A polyline of world points (x0, y0, x1, y1, ...) drawn as one with joined wide segments.
void drawWorldPolyline(DrawSurface* s, const double* xy, int count) noexcept;

// Pen state.
void SetDrawMode(DrawSurface* s, int mode) noexcept;
void SetDrawColour(DrawSurface* s, COLORREF colour) noexcept;
void SetLineStyle(DrawSurface* s, int16_t pattern) noexcept;
void SetPenStyle(DrawSurface* s, int32_t style) noexcept;
void SetPenWidth(DrawSurface* s, uint8_t halfWidth) noexcept;
void SetPen(DrawSurface* s, int16_t pattern, int mode, COLORREF colour, uint8_t halfWidth) noexcept;

// Two-colour frame on the pixel rectangle: colour one on the right and bottom edges, colour two
// on the left and top (colour-table indexes).
void DrawFrame(DrawSurface* s, const PixelRect& rect, int mode, int colourOne,
               int colourTwo) noexcept;
// The packed form: mode, colour one and colour two in bits 0-3, 4-7 and 8-11.
void drawFramePacked(DrawSurface* s, const PixelRect& rect, uint32_t packed) noexcept;
// A bevel of the given width inside rect: first colour on the left and top edges.
void drawBevel(DrawSurface* s, const PixelRect& rect, int width, int firstColour,
               int secondColour) noexcept;

// GDI output clipped to the area, and back.
void ClipToArea(DrawSurface* s) noexcept;
void unclipArea(DrawSurface* s) noexcept;

// The side of a sub-area, as programs give it. Not the panels' order (kPanelTop is 2 there).
constexpr int kSubareaLeft = 0;
constexpr int kSubareaRight = 1;
constexpr int kSubareaBottom = 2;
constexpr int kSubareaTop = 3;

// Sub-area: the child window takes the strip of size along side (SUBAREA_*) of parent (client
// pixels), which shrinks by it. False, the window moved to an empty
// rectangle, when nothing of the parent would remain.
bool placeSubArea(CWnd* window, DrawSurface* surface, int side, int32_t size,
                  RECT& parent) noexcept;

// Moves the window (its one-pixel border outside the strip, parent client pixels) onto the strip
// unless it is there already, its surface then covering the strip; true when it moved. The one
// placement of sub-areas and panels.
bool moveToStrip(HWND window, DrawSurface* surface, const StripRect& strip) noexcept;

// The last arc's pixel points (the process-wide point buffer), for inspection.
struct PointBuffer {
    int count = 0;
    PixelPoint points[kPointBufferSize];
};
const PointBuffer& arcPointBuffer() noexcept;

// Surface device pixel of a surface pixel: device row = y max - y.
inline POINT devicePoint(const DrawSurface* s, int32_t x, int32_t y) noexcept {
    return POINT{x, s->state->yMax - y};
}
