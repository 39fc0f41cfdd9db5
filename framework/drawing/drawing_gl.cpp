// OpenGL output of the drawing primitives: context set-up on a window, the pen as OpenGL state
// (colour, XOR as logic operation, width, stipple for dash patterns), and vertices for points,
// lines, arcs and polylines at the same pixel positions the GDI path computes.
#include "drawing_gl.h"

#include "drawing_internal.h"

#include <GL/gl.h>

#include <utility>

namespace {

// The current context belongs to the calling thread, so drawing from a thread other than the one
// that ran beginOpenGlOutput does not pass on that context.
bool current(const DrawSurface* s) noexcept {
    return s && s->state && (s->drawFlags & kDrawOpenGl) && wglGetCurrentContext() != nullptr;
}

// A stipple for the device pen styles of GDI, so both paths show dashes alike.
GLushort stippleFor(const SurfaceState& st) noexcept {
    // -1 has all 16 bits set, a solid line, and leaves the choice to the pen style. Any other
    // pattern takes precedence over the style.
    if (st.dashPattern != -1) return static_cast<GLushort>(st.dashPattern);
    switch (st.penStyle) {
    case PS_DASH:
        return 0x0FFF;
    case PS_DOT:
        return 0x3333;
    case PS_DASHDOT:
        return 0x1C7F;
    case PS_DASHDOTDOT:
        return 0x1CE7;
    default:
        return 0xFFFF;
    }
}

// The counterpart of ensureGdiPen, with the same penValid flag. Call it before glBegin: these
// state changes are not allowed between glBegin and glEnd.
void ensureGlPen(DrawSurface* s) noexcept {
    SurfaceState& st = *s->state;
    // Set on every draw, before the early return, and not cleared by endOpenGlOutput.
    s->drawFlags |= kDrawnWithOpenGl;
    if (st.penValid) return;
    glColor3ub(GetRValue(st.drawColour), GetGValue(st.drawColour), GetBValue(st.drawColour));
    // The drawn colour already contains the XOR key, so the logic operation alone gives the
    // requested colour over the key.
    if (st.penMode == kPenModeXor) {
        glEnable(GL_COLOR_LOGIC_OP);
        glLogicOp(GL_XOR);
    } else {
        glDisable(GL_COLOR_LOGIC_OP);
    }
    // The same width as the GDI strokes: half-width 2 gives 5 pixels.
    float width = 2.0f * st.penHalfWidth + 1.0f;
    glLineWidth(width);
    glPointSize(width);
    GLushort stipple = stippleFor(st);
    if (stipple == 0xFFFF) {
        glDisable(GL_LINE_STIPPLE);
    } else {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, stipple);
    }
    st.penValid = 1;
}

// Surface pixel (y upwards from the bottom client row) to a window coordinate at the pixel's
// centre; the projection has its origin at the bottom-left client corner.
inline void vertex(double px, double py) noexcept {
    glVertex2d(px + 0.5, py + 0.5);
}

inline void worldVertex(const WorldMapping& m, double x, double y) noexcept {
    // Rounded to the pixel first, as collectPixel does, so both outputs bend at the same points.
    const PixelPoint p = worldToClampedPixel(m, x, y);
    vertex(p.x, p.y);
}

void openGlPixelLine(DrawSurface* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!current(s) || s->state->penMode == kPenModeCapture) return;
    ensureGlPen(s);
    glBegin(GL_LINES);
    vertex(x1, y1);
    vertex(x2, y2);
    glEnd();
    glBegin(GL_POINTS); // the end pixel, which the line's rasterisation leaves out
    vertex(x2, y2);
    glEnd();
}

void openGlPixelPoint(DrawSurface* s, int32_t x, int32_t y) {
    if (!current(s) || s->state->penMode == kPenModeCapture) return;
    ensureGlPen(s);
    glBegin(GL_POINTS);
    vertex(x, y);
    glEnd();
}

void openGlSetDash(DrawSurface* s, int16_t pattern) {
    if (s->state->dashPattern == pattern) return;
    s->state->dashPattern = pattern;
    s->state->penValid = 0;
}

void emitWorldVertex(double x, double y, void* data) {
    // The data pointer is the surface itself. Vertices go straight to OpenGL, with no point buffer
    // to fill.
    worldVertex(static_cast<DrawSurface*>(data)->world, x, y);
}

DrawRoutines makeGlRoutines() noexcept {
    DrawRoutines r = gdiRoutines(); // arcs are shared: they emit through openGlDrawArc
    r.pixelLine = openGlPixelLine;
    r.pixelPoint = openGlPixelPoint;
    r.setDash = openGlSetDash;
    return r;
}
// Built at program start from a table in another source file. That is no order problem, because
// the GDI table holds only function addresses and is ready before any code runs.
const DrawRoutines kGlRoutines = makeGlRoutines();

} // namespace

// Reuses the context while the window stays the same. New handles are held in locals until
// everything has worked, so a failure leaves the object closed.
bool OpenGlOutput::open(HWND window) noexcept {
    if (context_ && window == window_) return true;
    close();
    plwin::WindowDc dc(window);
    if (!dc) return false;
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.iLayerType = PFD_MAIN_PLANE;
    // A window's pixel format can be set only once, so one already present is taken as it is.
    int format = GetPixelFormat(dc.get());
    if (format == 0) {
        format = ChoosePixelFormat(dc.get(), &pfd);
        if (format == 0 || !SetPixelFormat(dc.get(), format, &pfd)) return false;
    }
    UniqueGlContext context(wglCreateContext(dc.get()));
    if (!context) return false;
    window_ = window;
    dc_ = std::move(dc);
    context_ = std::move(context);
    return true;
}

void OpenGlOutput::close() noexcept {
    // The context goes first, while the DC it was made on still exists.
    context_.reset();
    dc_ = plwin::WindowDc();
    window_ = nullptr;
}

bool beginOpenGlOutput(DrawSurface* s, OpenGlOutput& output, HWND window,
                       COLORREF clearColour) noexcept {
    // Up to the flag changes at the end, each failure returns with the surface still set for GDI.
    if (!s || !s->state || !output.open(window)) return false;
    if (!wglMakeCurrent(output.dc(), output.context())) return false;
    RECT client{};
    GetClientRect(window, &client);
    glViewport(0, 0, client.right, client.bottom);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, counted from the bottom left: a client area of 800 by 600 spans 0 to
    // 800 and 0 to 600.
    glOrtho(0.0, client.right, 0.0, client.bottom, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LINE_SMOOTH);
    glClearColor(GetRValue(clearColour) / 255.0f, GetGValue(clearColour) / 255.0f,
                 GetBValue(clearColour) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Flag and routines change together, since the primitives consult both. The pen is invalidated
    // because a valid GDI pen says nothing about OpenGL's state.
    s->drawFlags |= kDrawOpenGl;
    s->routines = &kGlRoutines;
    s->state->penValid = 0;
    return true;
}

void endOpenGlOutput(DrawSurface* s, OpenGlOutput& output, bool keepBack) noexcept {
    if (output.isOpen() && wglGetCurrentContext() == output.context()) {
        glFinish();
        // After the swap the back buffer's content is undefined; keepBack leaves the picture there
        // for reading.
        if (!keepBack) SwapBuffers(output.dc());
    }
    // The surface returns to GDI even if the context was not current, and the next line selects a
    // GDI pen again.
    if (s) {
        s->drawFlags &= static_cast<uint8_t>(~kDrawOpenGl);
        s->routines = nullptr;
        if (s->state) s->state->penValid = 0;
    }
}

COLORREF readOpenGlPixel(HWND window, int x, int y) noexcept {
    if (!wglGetCurrentContext()) return CLR_INVALID;
    RECT client{};
    GetClientRect(window, &client);
    unsigned char rgba[4] = {};
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom: with a client height of 600, y = 0 reads row 599.
    glReadPixels(x, client.bottom - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return RGB(rgba[0], rgba[1], rgba[2]);
}

void openGlDrawPoint(DrawSurface* s, double x, double y) noexcept {
    if (!current(s) || s->state->penMode == kPenModeCapture) return;
    ensureGlPen(s);
    glBegin(GL_POINTS);
    // No window test here; DrawPoint has already made it.
    worldVertex(s->world, x, y);
    glEnd();
}

void openGlDrawArc(DrawSurface* s, const ArcShape& shape, double start, double end, int step,
                   bool full) noexcept {
    if (!current(s) || s->state->penMode == kPenModeCapture) return;
    ensureGlPen(s);
    glBegin(GL_LINE_STRIP);
    // walkArc calls emitWorldVertex for each step between glBegin and glEnd, and the strip joins
    // the vertices.
    walkArc(shape, start, end, step, full, emitWorldVertex, s);
    glEnd();
}

void openGlDrawPolyline(DrawSurface* s, const double* xy, int count) noexcept {
    if (!current(s) || s->state->penMode == kPenModeCapture) return;
    ensureGlPen(s);
    glBegin(GL_LINE_STRIP);
    // Needs no chunks as the GDI path does, since a strip takes any number of vertices.
    for (int i = 0; i < count; ++i) worldVertex(s->world, xy[2 * i], xy[2 * i + 1]);
    glEnd();
}
