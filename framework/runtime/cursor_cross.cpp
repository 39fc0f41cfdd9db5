// Window cursor shapes and the drawn cross that follows the pointer. The cross is drawn in XOR so
// that drawing it again removes it; one cross is on screen at a time, and each window counts how
// often it was hidden so that nested hide and show calls balance.
#include "cursor_cross.h"

#include "colour_table.h"
#include "message_table.h"
#include "runtime_state.h"
#include "text_output.h"
#include "unique_handle.h"

namespace {

// Keeps the drawn cross in step with a window's cursor shape and hide count. SetWindowCursor picks
// the cursor handle and the cross routine, with a hide before the change and a show after it. The
// record in shown holds the window, position and routine of the last draw, because erasing must
// repeat exactly that draw even if the pointer or the routine has changed since.
constexpr int16_t kShapeFullCross = 22;
constexpr int16_t kShapeSmallCross = 23;
constexpr int16_t kShapeProgramCross = 24;
constexpr int32_t kFullCrossHalfLength = 2000;
constexpr int32_t kSmallCrossHalfLength = 16;
constexpr int kCrossCursorEntry = 4;

struct ShownCross {
    ScreenWindow* screen = nullptr;
    int32_t x = 0, y = 0;
    CrossRoutine routine = nullptr;
};
ShownCross shown;

bool drawsCross(int16_t shape) noexcept {
    return shape >= kShapeFullCross && shape <= kShapeProgramCross;
}

void xorLines(DrawSurface* surface, int32_t x, int32_t y, int32_t half) {
    BeginOutput(surface);
    SurfaceState& st = *surface->state;
    if (st.dc && st.dc->m_hDC) {
        const plwin::UniquePen pen(CreatePen(PS_SOLID, 0, GetColour(256)));
        const plwin::SelectedObject penSelected(st.dc->m_hDC, pen.get());
        int previousRop = st.dc->SetROP2(R2_XORPEN);
        POINT previousPosition = st.dc->GetCurrentPosition();
        // The arms are cut to the cross limits. With x 10, half 16 and crossLeft 0, l becomes 0
        // instead of -6.
        int32_t l = x - half < surface->crossLeft ? surface->crossLeft : x - half;
        int32_t r = x + half > surface->crossRight ? surface->crossRight : x + half;
        int32_t t = y - half < surface->crossTop ? surface->crossTop : y - half;
        int32_t b = y + half > surface->crossBottom ? surface->crossBottom : y + half;
        if (y >= surface->crossTop && y <= surface->crossBottom && l <= r) {
            st.dc->MoveTo(l, y);
            // LineTo leaves out its end point, so r + 1 is needed to draw the pixel at r.
            st.dc->LineTo(r + 1, y);
        }
        if (x >= surface->crossLeft && x <= surface->crossRight && t <= b) {
            st.dc->MoveTo(x, t);
            st.dc->LineTo(x, b + 1);
        }
        // Other output may use this device context, so its position and raster mode go back as
        // they were found.
        st.dc->MoveTo(previousPosition.x, previousPosition.y);
        st.dc->SetROP2(previousRop);
    }
    EndOutput(surface);
}

void fullCross(DrawSurface* s, int32_t x, int32_t y, int32_t) {
    xorLines(s, x, y, kFullCrossHalfLength);
}
void smallCross(DrawSurface* s, int32_t x, int32_t y, int32_t) {
    xorLines(s, x, y, kSmallCrossHalfLength);
}

// Calls the recorded routine again with 0 as the last argument, where drawing passes 1. The
// built-in routines ignore it and rely on XOR.
void eraseShown() {
    if (!shown.screen) return;
    if (shown.routine) shown.routine(shown.screen->crossSurface, shown.x, shown.y, 0);
    shown = {};
}

void drawAtPointer(ScreenWindow* screen) {
    // This returns before the erase, so a window without a routine or surface leaves another
    // window's cross alone.
    if (!screen->crossRoutine || !screen->crossSurface) return;
    eraseShown();
    shown = {screen, screen->pointerX, screen->pointerY, screen->crossRoutine};
    shown.routine(screen->crossSurface, shown.x, shown.y, 1);
}

HCURSOR arrow() noexcept {
    return LoadCursorW(nullptr, IDC_ARROW);
}

HCURSOR tableCursor(int index) noexcept {
    HCURSOR entry = CursorTable[index];
    if (entry) return entry;
    if (index == 1) return LoadCursorW(nullptr, IDC_WAIT);
    return arrow();
}

ScreenWindow* orShown(ScreenWindow* screen) noexcept {
    return screen ? screen : shown.screen;
}

} // namespace

// The first hide sets the count to 1 and erases the cross if this window holds it. Further hides
// only count up, so three hides need three calls of showCrossOnce.
void hideCrossOnce(ScreenWindow* screen) {
    if (!screen) return;
    if (screen->hideCount <= 0) {
        screen->hideCount = 1;
        if (shown.screen == screen) eraseShown();
    } else {
        ++screen->hideCount;
    }
}

void showCrossOnce(ScreenWindow* screen) {
    if (!screen || screen->hideCount <= 0) return;
    // Only the step from 1 to 0 draws, and only for shapes 22 to 24.
    if (--screen->hideCount == 0 && drawsCross(screen->cursorShape)) drawAtPointer(screen);
}

void ShowCross(ScreenWindow* screen) {
    screen = orShown(screen);
    if (!screen) return;
    // Any number of nested hides ends here: a count of 3 becomes 1, and the single show brings it
    // to 0.
    if (screen->hideCount != 0) screen->hideCount = 1;
    showCrossOnce(screen);
}

void HideCross(ScreenWindow* screen) {
    screen = orShown(screen);
    if (!screen) return;
    hideCrossOnce(screen);
    // Drops the nesting, so that one show is enough afterwards.
    screen->hideCount = 1;
}

void forgetCross(ScreenWindow* screen) {
    if (shown.screen == screen) eraseShown();
    // The cross stays away until a show call brings the count back to 0.
    if (screen) screen->hideCount = 1;
}

ScreenWindow* crossHolder() noexcept {
    return shown.screen;
}

void SetCrossRoutine(ScreenWindow* screen, CrossRoutine routine) {
    if (screen) screen->userCrossRoutine = routine;
}

int16_t SetWindowCursor(ScreenWindow* screen, int16_t shape) {
    int16_t previous = screen->cursorShape;
    HCURSOR cursor;
    CrossRoutine routine = nullptr;
    if (shape >= 0 && shape < kShapeFullCross) {
        cursor = tableCursor(shape);
    } else if (drawsCross(shape)) {
        cursor = tableCursor(kCrossCursorEntry);
        routine = shape == kShapeFullCross    ? fullCross
                  : shape == kShapeSmallCross ? smallCross
                                              : screen->userCrossRoutine;
    } else {
        cursor = arrow();
    }
    // GetCursor is compared too, since other code may have changed the system cursor while the
    // window's record stayed the same.
    if (shape == previous && screen->cursorHandle == cursor && GetCursor() == cursor) {
        return previous;
    }
    // The pair of hide and show keeps the nesting: a count of 0 goes to 1 and back and redraws,
    // while 2 goes to 3 and back and stays hidden. The show reads cursorShape and crossRoutine, so
    // both must be set before it.
    hideCrossOnce(screen);
    SetCursor(cursor);
    screen->cursorShape = shape;
    screen->cursorHandle = cursor;
    screen->crossRoutine = routine;
    showCrossOnce(screen);
    return previous;
}

LRESULT setWindowCursorMessage(ScreenWindow* screen, UINT, WPARAM, LPARAM lParam) {
    // Outside the client area the base class answers, which keeps the sizing arrows on the
    // borders.
    if (!screen || LOWORD(lParam) != HTCLIENT || !screen->cursorHandle) {
        return kMessageNotHandled;
    }
    SetCursor(screen->cursorHandle);
    return 1;
}
