// Lines, points, arcs and polylines of the drawing primitives, with the GDI routines: clipping
// to the area, wide lines as parallel strokes with caps at their joins, arcs walked on the angle
// grid into the process-wide point buffer and drawn as joined segments.
#include "drawing.h"

#include "drawing_gl.h"
#include "drawing_internal.h"
#include "line_clip.h"

#include <cmath>
#include <cstdlib>

namespace {

bool hasDc(const DrawSurface* s) noexcept {
    return s && s->state && s->state->dc && s->state->dc->m_hDC;
}

void strokeRow(HDC dc, const DrawSurface* s, int32_t x1, int32_t x2, int32_t y) noexcept {
    // GDI leaves out the last pixel, so x2 itself is not drawn.
    POINT p[2] = {devicePoint(s, x1, y), devicePoint(s, x2, y)};
    Polyline(dc, p, 2);
}

// Closes the gap between a wide, more vertical than horizontal line and its neighbour: horizontal
// strokes across the end point, as wide as the line.
void cap(HDC dc, const DrawSurface* s, int32_t x, int32_t y, int w) noexcept {
    // For w = 2 at (10, 20) this fills columns 8 to 12 in rows 18 to 22, a square as wide as the
    // line.
    for (int k = -w; k <= w; ++k) strokeRow(dc, s, x - w, x + w + 1, y + k);
}

// Expects coordinates already clipped by DrawLine, which also keeps the half-width free at the
// area's edges for the parallel strokes.
void gdiPixelLine(DrawSurface* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!hasDc(s)) return;
    SurfaceState& st = *s->state;
    if (st.penMode == kPenModeCapture) return;
    ensureGdiPen(s);
    // Inside an arc or polyline the last pixel is left to the next segment, which starts on it;
    // drawn twice in XOR mode it would vanish.
    if (arcsInProgress() == 0) {
        // Both end points drawn: GDI leaves out the last pixel of a line.
        if (y1 == y2) {
            // A zero-length line also comes here: (5,5)-(5,5) becomes (5,5)-(6,5), which sets
            // exactly one pixel. DrawPoint relies on this.
            x2 += x2 >= x1 ? 1 : -1;
        } else if (x1 == x2) {
            y2 += y2 >= y1 ? 1 : -1;
        }
    }
    HDC dc = st.dc->m_hDC;
    int w = st.penHalfWidth;
    if (w == 0) {
        POINT p[2] = {devicePoint(s, x1, y1), devicePoint(s, x2, y2)};
        Polyline(dc, p, 2);
        return;
    }
    // The strokes are shifted across the line's main direction. With w = 1, (0,0)-(10,3) is flat
    // and is drawn three times, at y offsets -1, 0 and 1.
    bool flat = std::abs(x2 - x1) >= std::abs(y2 - y1);
    for (int off = -w; off <= w; ++off) {
        int32_t dx = flat ? 0 : off, dy = flat ? off : 0;
        POINT p[2] = {devicePoint(s, x1 + dx, y1 + dy), devicePoint(s, x2 + dx, y2 + dy)};
        Polyline(dc, p, 2);
    }
    if (!flat) {
        if (st.joinFlags & kLineStartCap) cap(dc, s, x1, y1, w);
        if (st.joinFlags & kLineEndCap) cap(dc, s, x2, y2, w);
    }
}

void gdiPixelPoint(DrawSurface* s, int32_t x, int32_t y) {
    if (!hasDc(s) || s->state->penMode == kPenModeCapture) return;
    POINT p = devicePoint(s, x, y);
    // Takes the drawn colour directly, so no pen has to be selected first.
    SetPixelV(s->state->dc->m_hDC, p.x, p.y, s->state->drawColour);
}

// Records the pattern only; the next line drawn builds the pen. The state must exist, which
// SetLineStyle checks.
void gdiSetDash(DrawSurface* s, int16_t pattern) {
    if (s->state->dashPattern == pattern) return;
    s->state->dashPattern = pattern;
    s->state->penValid = 0;
}

// What collectPixel needs, handed through walkArc's untyped data pointer.
struct ArcSink {
    DrawSurface* s;
    PointBuffer* buffer;
};

void collectPixel(double x, double y, void* data) {
    auto* sink = static_cast<ArcSink*>(data);
    PixelPoint p = worldToClampedPixel(sink->s->world, x, y);
    PointBuffer& b = *sink->buffer;
    // Steps that fall on the same pixel as the one before are dropped, so no zero-length segments
    // arise. Points beyond the buffer's size are dropped too.
    if (b.count > 0 && b.points[b.count - 1].x == p.x && b.points[b.count - 1].y == p.y) return;
    if (b.count < kPointBufferSize) b.points[b.count++] = p;
}

// One arc on the angle grid: through the point buffer on GDI, as a line strip on OpenGL.
void drawArcDirect(DrawSurface* s, const ArcShape& shape, double start, double end, int step,
                   bool full) noexcept {
    if (s->drawFlags & kDrawOpenGl) {
        openGlDrawArc(s, shape, start, end, step, full);
        return;
    }
    PointBuffer& b = pointBuffer();
    // The buffer is shared by all surfaces, so each arc overwrites the one before.
    b.count = 0;
    ArcSink sink{s, &b};
    walkArc(shape, start, end, step, full, collectPixel, &sink);
    // Tells gdiPixelLine to leave out end pixels and lets drawPixelPolyline take its fast path.
    // Every way out from here must pass the matching decrement.
    ++arcsInProgress();
    if (b.count == 1) {
        routinesOf(s).pixelPoint(s, b.points[0].x, b.points[0].y);
    } else if (b.count == 2) {
        DrawLine(s, b.points[0].x, b.points[0].y, b.points[1].x, b.points[1].y);
    } else if (b.count > 2) {
        PixelPoint* p = b.points;
        int n = b.count;
        bool open = p[0].x != p[n - 1].x || p[0].y != p[n - 1].y;
        // A closed outline is left alone: its first and last points must stay equal for
        // drawPixelPolyline to recognise it as closed.
        if (open && n > 3) {
            // An end point close to its neighbour takes the neighbour's place.
            auto closeTo = [](PixelPoint a, PixelPoint c) {
                return std::abs(a.x - c.x) <= 3 && std::abs(a.y - c.y) <= 3;
            };
            // Avoids a tiny first segment with a direction of its own. From (0,0), (2,1), (9,4),
            // (15,9) the second point becomes (0,0) and drawing starts there with three points.
            if (closeTo(p[0], p[1])) {
                p[1] = p[0];
                ++p;
                --n;
            }
            if (n > 3 && closeTo(p[n - 1], p[n - 2])) {
                p[n - 2] = p[n - 1];
                --n;
            }
        }
        drawPixelPolyline(s, p, n);
    }
    --arcsInProgress();
}

// Equal angles count as a whole turn, just as angles one turn apart do, so an empty arc can't be
// asked for.
bool isFullTurn(double start, double end) noexcept {
    double d = std::fabs(end - start);
    return d < 1e-5 || std::fabs(d - kFullTurn) < 1e-5;
}

// Rejects circles wholly outside the window, draws those wholly inside in one go and cuts the
// others into the pieces that cross the window. The sign of r sets the walking direction.
void circleArc(DrawSurface* s, double cx, double cy, double r, double a0, double a1) {
    const WorldMapping& m = s->world;
    double radius = std::fabs(r);
    if (cx + radius < m.xMin || cx - radius > m.xMax || cy + radius < m.yMin ||
        cy - radius > m.yMax) {
        return;
    }
    // The step follows from the radius in pixels; 0 means the circle is drawn as a single point.
    int step = arcStep(radius * m.xScale);
    if (step == 0) {
        DrawPoint(s, cx, cy);
        return;
    }
    if (r < 0) step = -step;
    bool full = isFullTurn(a0, a1);
    // Both angles become the midpoint, so a whole turn has one common start and end angle.
    if (full) a0 = a1 = (a0 + a1) / 2.0;
    ArcShape shape{cx, cy, radius, radius, 0.0};
    if (cx - radius >= m.xMin && cx + radius <= m.xMax && cy - radius >= m.yMin &&
        cy + radius <= m.yMax) {
        drawArcDirect(s, shape, a0, a1, step, full);
    } else {
        ArcPiece pieces[kMaxArcPieces];
        int n = circlePiecesInWindow(m, cx, cy, radius, r < 0, full, a0, a1, pieces);
        // A negative count means the whole arc is drawn and DrawLine clips it; 0 means no piece is
        // visible. Pieces are open arcs, hence full is false for them.
        if (n < 0) {
            drawArcDirect(s, shape, a0, a1, step, full);
        } else {
            for (int i = 0; i < n; ++i) {
                drawArcDirect(s, shape, pieces[i].start, pieces[i].end, step, false);
            }
        }
    }
    s->state->joinFlags &= ~(kLineStartCap | kLineEndCap);
}

void ellipseArc(DrawSurface* s, double cx, double cy, double rx, double ry, double rotation,
                double a0, double a1) {
    const WorldMapping& m = s->world;
    double hx, hy;
    // Half the width and height of the box around the rotated ellipse, for the same quick
    // rejection as with circles.
    ellipseHalfExtent(std::fabs(rx), std::fabs(ry), rotation, hx, hy);
    if (cx + hx < m.xMin || cx - hx > m.xMax || cy + hy < m.yMin || cy - hy > m.yMax) return;
    ArcShape shape{cx, cy, std::fabs(rx), std::fabs(ry), rotation};
    // The curve runs around the window without crossing it, so there is nothing to draw.
    if (ellipseEnclosesWindow(m, shape)) return;
    // The mean of the two half-axes in pixels serves as the radius. Only the sign of rx decides
    // the direction.
    int step = arcStep((std::fabs(rx) + std::fabs(ry)) * m.xScale * 0.5);
    if (step == 0) {
        DrawPoint(s, cx, cy);
        return;
    }
    if (rx < 0) step = -step;
    bool full = isFullTurn(a0, a1);
    if (full) a0 = a1 = (a0 + a1) / 2.0;
    // Lines of an ellipse far larger than the window are clipped by DrawLine; the point buffer
    // holds a whole turn even at the finest step.
    drawArcDirect(s, shape, a0, a1, step, full);
    s->state->joinFlags &= ~(kLineStartCap | kLineEndCap);
}

const DrawRoutines kGdiRoutines = {gdiPixelLine, gdiPixelPoint, circleArc, ellipseArc, gdiSetDash};

} // namespace

const DrawRoutines& gdiRoutines() noexcept {
    return kGdiRoutines;
}

// One counter for the process, returned by reference so that callers can raise and lower it. Above
// zero, lines are parts of a joined figure.
int& arcsInProgress() noexcept {
    static int count = 0;
    return count;
}

// Created on first use and kept until the program ends. Its points stand until the next arc drawn
// through GDI.
PointBuffer& pointBuffer() noexcept {
    static PointBuffer buffer;
    return buffer;
}

const PointBuffer& arcPointBuffer() noexcept {
    return pointBuffer();
}

bool DrawLine(DrawSurface* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) noexcept {
    if (!s || !s->state) return false;
    int w = s->state->penHalfWidth;
    // An area of 0 to 100 with half-width 2 is clipped to 2 to 98, so the outermost stroke still
    // falls inside.
    ClipRect r{s->left + w, s->bottom + w, s->right - w, s->top - w};
    if (!clipSegment(r, x1, y1, x2, y2)) return false;
    routinesOf(s).pixelLine(s, x1, y1, x2, y2);
    return true;
}

void DrawPoint(DrawSurface* s, double x, double y) noexcept {
    if (!s || !s->state || !insideWorldWindow(s->world, x, y)) return;
    if (s->drawFlags & kDrawOpenGl) {
        openGlDrawPoint(s, x, y);
        return;
    }
    PixelPoint p = worldToPixel(s->world, x, y);
    // A zero-length line instead of pixelPoint, so the point is drawn with the pen and follows the
    // raster operation set by SetDrawMode.
    routinesOf(s).pixelLine(s, p.x, p.y, p.x, p.y);
}

void DrawCircleArc(DrawSurface* s, double cx, double cy, double radius, double start,
                   double end) noexcept {
    // An angle that is no number or infinite names no point of the circle: nothing is drawn.
    if (!s || !s->state || !std::isfinite(start) || !std::isfinite(end)) return;
    routinesOf(s).circleArc(s, cx, cy, radius, start, end);
}

void DrawEllipseArc(DrawSurface* s, double cx, double cy, double rx, double ry, double rotation,
                    double start, double end) noexcept {
    if (!s || !s->state || !std::isfinite(start) || !std::isfinite(end)) return;
    routinesOf(s).ellipseArc(s, cx, cy, rx, ry, rotation, start, end);
}

namespace {

// Thin lines on GDI: runs of unclipped, joined segments go to the device as one polyline, which
// sets the same pixels as the segments one by one (each leaves out its last pixel).
void thinGdiPolyline(DrawSurface* s, const PixelPoint* p, int n) noexcept {
    SurfaceState& st = *s->state;
    if (!hasDc(s) || st.penMode == kPenModeCapture) return;
    ensureGdiPen(s);
    HDC dc = st.dc->m_hDC;
    // Not shrunk as in DrawLine, since the half-width is 0 here.
    ClipRect r{s->left, s->bottom, s->right, s->top};
    constexpr int kRun = 256;
    POINT run[kRun];
    int count = 0;
    // A lone point makes no segment and is dropped.
    auto flush = [&] {
        if (count > 1) Polyline(dc, run, count);
        count = 0;
    };
    for (int i = 0; i + 1 < n; ++i) {
        int32_t x1 = p[i].x, y1 = p[i].y, x2 = p[i + 1].x, y2 = p[i + 1].y;
        bool inside = clipRegion(r, x1, y1) == 0 && clipRegion(r, x2, y2) == 0;
        if (!inside) {
            // The run ends before a segment that leaves the area. The next inside segment finds
            // count 0 and starts a new run with its own first point.
            flush();
            if (clipSegment(r, x1, y1, x2, y2)) {
                POINT segment[2] = {devicePoint(s, x1, y1), devicePoint(s, x2, y2)};
                Polyline(dc, segment, 2);
            }
            continue;
        }
        if (count == kRun) {
            // A full run of 256 points holds 255 segments. Its last point opens the next run,
            // which draws the pixel that the finished polyline left out.
            POINT last = run[count - 1];
            flush();
            run[count++] = last;
        }
        if (count == 0) run[count++] = devicePoint(s, x1, y1);
        run[count++] = devicePoint(s, x2, y2);
    }
    flush();
}

} // namespace

void drawPixelPolyline(DrawSurface* s, const PixelPoint* p, int n) noexcept {
    SurfaceState& st = *s->state;
    // The fast path needs a thin pen, the GDI routines and a joined figure in progress, since it
    // leaves out each segment's last pixel. The caller guarantees a surface with state.
    if (st.penHalfWidth == 0 && !s->routines && arcsInProgress() > 0) {
        thinGdiPolyline(s, p, n);
        return;
    }
    uint32_t saved = st.joinFlags;
    bool closed = n > 2 && p[0].x == p[n - 1].x && p[0].y == p[n - 1].y;
    auto vertical = [&](int i) {
        // A slope of exactly 45 degrees counts as flat, matching the choice in gdiPixelLine.
        return std::abs(p[i + 1].y - p[i].y) > std::abs(p[i + 1].x - p[i].x);
    };
    for (int i = 0; i + 1 < n; ++i) {
        uint32_t flags = 0;
        if (vertical(i)) {
            // In a closed outline the ends are neighbours: with 5 points the segments are 0 to 3,
            // and segment 0 has segment 3 before it.
            int previous = i > 0 ? i - 1 : (closed ? n - 2 : -1);
            int next = i + 2 < n ? i + 1 : (closed ? 0 : -1);
            // Only a steep segment meeting a flat one gets a cap, because their strokes are
            // shifted along different axes and leave a notch at the corner.
            if (previous >= 0 && !vertical(previous)) flags |= kLineStartCap;
            if (next >= 0 && !vertical(next)) flags |= kLineEndCap;
        }
        st.joinFlags = (saved & ~(kLineStartCap | kLineEndCap)) | flags;
        DrawLine(s, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
    }
    st.joinFlags = saved;
}

void drawWorldPolyline(DrawSurface* s, const double* xy, int count) noexcept {
    if (!s || !s->state || !xy || count < 2) return;
    if (s->drawFlags & kDrawOpenGl) {
        openGlDrawPolyline(s, xy, count);
        return;
    }
    constexpr int kChunk = 256;
    PixelPoint points[kChunk];
    const WorldMapping& m = s->world;
    ++arcsInProgress();
    int n = 0;
    for (int i = 0; i < count; ++i) {
        PixelPoint p = worldToClampedPixel(m, xy[2 * i], xy[2 * i + 1]);
        // Neighbouring points on one pixel merge, so a polyline lying within a single pixel draws
        // nothing here.
        if (n > 0 && points[n - 1].x == p.x && points[n - 1].y == p.y) continue;
        points[n++] = p;
        if (n == kChunk) {
            // The next chunk starts where this one ended.
            drawPixelPolyline(s, points, n);
            points[0] = points[n - 1];
            n = 1;
        }
    }
    // After a full chunk only the carried-over point may be left; alone it draws nothing.
    if (n > 1) drawPixelPolyline(s, points, n);
    --arcsInProgress();
}
