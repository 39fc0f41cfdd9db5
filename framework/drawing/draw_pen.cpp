// Pen state of the drawing primitives (mode, colour with the XOR key, dash pattern, width, style),
// the world mapping calls, two-colour frames, clipping of GDI output to the area and sub-areas.
#include "drawing.h"

#include "colour_table.h"
#include "drawing_internal.h"
#include "text_output.h"

namespace {

// True when there is an open GDI device context to draw on. The tests run from left to right, so a
// null surface, state or context object ends the chain before the handle is read.
bool hasDc(const DrawSurface* s) noexcept {
    return s && s->state && s->state->dc && s->state->dc->m_hDC;
}

} // namespace

void SetWorldWindow(DrawSurface* s, double xMin, double yMin, double xMax, double yMax) noexcept {
    if (!s) return;
    setWorldWindow(s->world, s->left, s->bottom, s->right, s->top, xMin, yMin, xMax, yMax);
}

void SetWorldFromArea(DrawSurface* s) noexcept {
    if (!s) return;
    setWorldFromArea(s->world, s->left, s->bottom, s->right, s->top);
}

// Keeps the requested colour and the drawn colour apart. In XOR mode the drawn colour is the
// request XORed with the key, so that output over a background of the key colour shows the
// request: red 0x0000FF with key 0xFFFFFF is drawn as 0xFFFF00, and 0xFFFF00 XOR 0xFFFFFF gives
// 0x0000FF again.
void SetDrawColour(DrawSurface* s, COLORREF colour) noexcept {
    if (!s || !s->state) return;
    SurfaceState& st = *s->state;
    COLORREF key = s->xorKey;
    COLORREF drawn = st.penMode == kPenModeXor ? ((colour ^ key) & 0xFFFFFF) : colour;
    // The key is compared too: a changed xorKey on the surface takes effect with the next colour
    // call, even for the same colour.
    if (drawn == st.drawColour && colour == st.requestedColour && key == st.keyUsed) return;
    st.drawColour = drawn;
    st.requestedColour = colour;
    st.keyUsed = key;
    st.penValid = 0;
}

void SetDrawMode(DrawSurface* s, int mode) noexcept {
    if (!s || !s->state) return;
    SurfaceState& st = *s->state;
    // Without a device context and outside OpenGL the request is dropped and the old mode stays,
    // so the same call can still take effect later.
    if (mode == st.penMode || (!hasDc(s) && !(s->drawFlags & kDrawOpenGl))) return;
    bool wasXor = st.penMode == kPenModeXor;
    st.penMode = static_cast<PenMode>(mode);
    if (s->drawFlags & kDrawOpenGl) {
        // The OpenGL pen depends only on XOR being on or off; other mode changes leave it valid.
        if (wasXor != (mode == kPenModeXor)) st.penValid = 0;
    } else if (mode >= 1 && mode <= 4) {
        st.drawMode = mode == kPenModeXor ? R2_XORPEN : R2_COPYPEN;
        st.dc->SetROP2(st.drawMode);
    }
    // The colour again, so that the XOR key is taken into account (or dropped).
    COLORREF requested = st.requestedColour;
    // A value never equals its own complement, so SetDrawColour can't take its early return and
    // works out the drawn colour for the new mode.
    st.requestedColour = ~requested;
    SetDrawColour(s, requested);
}

void SetLineStyle(DrawSurface* s, int16_t pattern) noexcept {
    if (!s || !s->state) return;
    if (s->routines && s->routines->setDash) {
        s->routines->setDash(s, pattern);
    } else {
        gdiRoutines().setDash(s, pattern);
    }
}

void SetPenStyle(DrawSurface* s, int32_t style) noexcept {
    if (!s || !s->state || s->state->penStyle == style) return;
    s->state->penStyle = style;
    s->state->penValid = 0;
}

void SetPenWidth(DrawSurface* s, uint8_t halfWidth) noexcept {
    if (!s || !s->state || s->state->penHalfWidth == halfWidth) return;
    s->state->penHalfWidth = halfWidth;
    s->state->penValid = 0;
}

void SetPen(DrawSurface* s, int16_t pattern, int mode, COLORREF colour,
            uint8_t halfWidth) noexcept {
    if (!s || !s->state) return;
    // The mode goes first because the drawn colour depends on it. SetDrawMode may refuse the
    // change, hence the test of st.penMode below instead of the argument.
    SetDrawMode(s, mode);
    SurfaceState& st = *s->state;
    COLORREF drawn = st.penMode == kPenModeXor ? ((colour ^ s->xorKey) & 0xFFFFFF) : colour;
    if (st.dashPattern == pattern && st.requestedColour == colour && st.drawColour == drawn &&
        st.keyUsed == s->xorKey && st.penHalfWidth == halfWidth) {
        return;
    }
    st.dashPattern = pattern;
    st.requestedColour = colour;
    st.drawColour = drawn;
    st.keyUsed = s->xorKey;
    st.penHalfWidth = halfWidth;
    st.penValid = 0;
}

// Pen changes only clear penValid; the GDI pen is made here, just before drawing. If the selection
// fails, the flag stays 0 and the next line tries again. The state must not be null.
void ensureGdiPen(DrawSurface* s) noexcept {
    SurfaceState& st = *s->state;
    if (st.penValid || !hasDc(s)) return;
    if (!selectSurfacePen(st, st.penStyle, st.drawColour)) return;
    // Gaps in a dashed line then keep what lies beneath instead of being filled with the
    // background colour.
    SetBkMode(st.dc->m_hDC, TRANSPARENT);
    st.penValid = 1;
}

// The edges share no corner pixel, since XOR would erase one drawn twice. For (0,0)-(10,5): right
// x=10 from 5 to 1, bottom y=0 from 10 to 0, left x=0 from 1 to 5, top y=5 from 1 to 9. Only the
// join flags are restored; the pen stays thin and solid in the second colour.
void DrawFrame(DrawSurface* s, const PixelRect& r, int mode, int colourOne,
               int colourTwo) noexcept {
    if (!s || !s->state) return;
    BeginOutput(s);
    SurfaceState& st = *s->state;
    uint32_t joins = st.joinFlags;
    st.joinFlags = 0;
    SetPen(s, -1, mode, GetColour(colourOne), 0);
    SetPenStyle(s, 0);
    const int32_t x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
    DrawLine(s, x2, y2, x2, y1 + 1);
    DrawLine(s, x2, y1, x1, y1);
    SetDrawColour(s, GetColour(colourTwo));
    DrawLine(s, x1, y1 + 1, x1, y2);
    DrawLine(s, x1 + 1, y2, x2 - 1, y2);
    st.joinFlags = joins;
    EndOutput(s);
}

// Example: 0x731 gives mode 1, colour one 3 and colour two 7. Higher bits are ignored.
void drawFramePacked(DrawSurface* s, const PixelRect& rect, uint32_t packed) noexcept {
    DrawFrame(s, rect, static_cast<int>(packed & 0xF), static_cast<int>((packed >> 4) & 0xF),
              static_cast<int>((packed >> 8) & 0xF));
}

void drawBevel(DrawSurface* s, const PixelRect& rect, int width, int firstColour,
               int secondColour) noexcept {
    PixelRect r = rect;
    for (int i = 0; i < width; ++i) {
        // The colours are swapped because DrawFrame puts its first one on the right and bottom.
        // Each turn moves one pixel inwards: (0,0)-(10,5), then (1,1)-(9,4).
        DrawFrame(s, r, kPenModeCopy, secondColour, firstColour);
        ++r.x1;
        ++r.y1;
        --r.x2;
        --r.y2;
    }
}

void ClipToArea(DrawSurface* s) noexcept {
    if (!hasDc(s) || s->deviceKind == kDrawKindNoClipRegion || (s->drawFlags & kDrawNoClipRegion)) {
        return;
    }
    int32_t y = s->state->yMax;
    // A region leaves out its right and bottom edge, hence the + 1, and its rows count downwards.
    // With yMax 99 and an area of 0 to 199 by 0 to 99 it becomes (0, 0, 200, 100).
    HRGN region = CreateRectRgn(s->left, y - s->top, s->right + 1, y - s->bottom + 1);
    if (!region) return;
    SelectClipRgn(s->state->dc->m_hDC, region); // the context keeps a copy
    DeleteObject(region);
}

void unclipArea(DrawSurface* s) noexcept {
    if (hasDc(s)) SelectClipRgn(s->state->dc->m_hDC, nullptr);
}

// Parent changes only when a strip was cut, so calls for several sub-areas can share one rectangle
// and each takes its part of the rest. True means the strip was placed, even if the window already
// stood there.
bool placeSubArea(CWnd* window, DrawSurface* surface, int side, int32_t size,
                  RECT& parent) noexcept {
    StripSide stripSide;
    switch (side) {
    case kSubareaLeft:
        stripSide = StripSide::kLeft;
        break;
    case kSubareaRight:
        stripSide = StripSide::kRight;
        break;
    case kSubareaBottom:
        stripSide = StripSide::kBottom;
        break;
    case kSubareaTop:
        stripSide = StripSide::kTop;
        break;
    default:
        return false;
    }
    if (!window || !window->m_hWnd) return false;
    StripRect rest{parent.left, parent.top, parent.right, parent.bottom};
    StripRect strip{};
    if (!cutStrip(stripSide, size, rest, strip)) {
        SetWindowPos(window->m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
        return false;
    }
    parent = {rest.left, rest.top, rest.right, rest.bottom};
    moveToStrip(window->m_hWnd, surface, strip);
    return true;
}

bool moveToStrip(HWND window, DrawSurface* surface, const StripRect& strip) noexcept {
    RECT now{};
    GetWindowRect(window, &now);
    // From screen to parent client pixels, the system the strip is given in; the rectangle is
    // passed as two points.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&now), 2);
    // The window's thin border lies outside the strip.
    const RECT wanted{strip.left - 1, strip.top - 1, strip.right + 2, strip.bottom + 2};
    // Already in place: neither the window nor the surface is touched.
    if (EqualRect(&now, &wanted)) return false;
    // The surface first: the move's own size messages then find it as it will be.
    if (surface && surface->state) {
        // Right and top are inclusive: a strip 100 wide gives columns 0 to 100, the 101 left of
        // the 103-pixel window inside its border.
        const int32_t w = strip.right - strip.left, h = strip.bottom - strip.top;
        surface->state->yMax = h;
        surface->left = 0;
        surface->bottom = 0;
        surface->right = w;
        surface->top = h;
    }
    SetWindowPos(window, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                 wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}
