// Arcs, circles and ellipses as polylines: the step on the 480-step angle grid chosen from the
// size on screen, the tabulated cosines with their quadrant symmetry, the walk from the exact
// start point over the grid to the exact end point, and the pieces of a circle that lie inside
// the world window. Pure; the points go to a caller's routine.
#pragma once

#include "world_map.h"

#include <cstdint>

constexpr int kAngleGrid = 480;       // steps of a full turn
constexpr int kPointBufferSize = 482; // pixel points of one arc
constexpr double kFullTurn = 6.283185307179586;

// Step (in 1/480 turn) for a mean radius in pixels (rounded to the nearest integer); 0 means
// "draw a point".
[[nodiscard]] int arcStep(double radiusPixels) noexcept;
// cos and sin of grid step k (any integer).
[[nodiscard]] double gridCos(int k) noexcept;
[[nodiscard]] double gridSin(int k) noexcept;

struct ArcShape {
    double cx, cy, rx, ry, rotation;
};
using ArcPointSink = void (*)(double x, double y, void* data);

// Walks the arc from start to end (counter-clockwise for step > 0, clockwise for step < 0; a
// full turn when full is set): the exact start point, every grid point that is a multiple of the
// step in between, the exact end point. Returns the number of points given to sink.
int walkArc(const ArcShape& shape, double start, double end, int step, bool full, ArcPointSink sink,
            void* data) noexcept;

// Angles where a circle crosses into or out of the world window, and the pieces of a circle (or
// of its arc from start to end) that lie inside it, in drawing order.
struct ArcPiece {
    double start, end; // radians, end beyond start in the drawing direction
};
constexpr int kMaxArcPieces = 8;
// Fills pieces; returns their number, or -1 when the whole requested arc is to be drawn as it is.
int circlePiecesInWindow(const WorldMapping& m, double cx, double cy, double radius, bool clockwise,
                         bool full, double start, double end, ArcPiece* pieces) noexcept;

// Bounding box of a rotated ellipse (half-widths in x and y).
void ellipseHalfExtent(double rx, double ry, double rotation, double& hx, double& hy) noexcept;
// True when the ellipse's outline cannot be seen: the window lies inside its box and every
// corner of the window inside the ellipse.
[[nodiscard]] bool ellipseEnclosesWindow(const WorldMapping& m, const ArcShape& e) noexcept;
