// What the runtime lends the dialog layer, which cannot call it directly (the runtime links it):
// temporary surfaces for dialog events, the key table's codes for special keys and characters, and
// the hiding of the drawn cross while a dialog runs.
#include "dialog_hooks.h"

#include "cursor_cross.h"
#include "dlg_runtime_hooks.h"
#include "input.h"
#include "screen_window.h"
#include "text_output.h"

#include <new>

namespace {

// A surface with a state of its own, on a device context that stays the caller's.
struct BorrowedSurface : DrawSurface {
    SurfaceState state;
    CDC dc;
};

DrawSurface* openSurface(HWND window, HDC dc, const RECT& area, int32_t bottomRow) noexcept {
    auto* borrowed = new (std::nothrow) BorrowedSurface;
    if (borrowed == nullptr) return nullptr;
    borrowed->dc.Attach(dc);
    SurfaceState& state = borrowed->state;
    state.flags = kSurfaceDcFromOutside | kSurfaceKeepFont; // the control's font stays selected
    state.dc = &borrowed->dc;
    state.window = CWnd::FromHandlePermanent(window);
    state.yMax = bottomRow;
    DrawSurface& surface = *borrowed;
    surface.state = &state;
    surface.left = area.left;
    surface.right = area.right - 1;
    surface.bottom = state.yMax - (area.bottom - 1);
    surface.top = state.yMax - area.top;
    setCrossLimitsFromArea(surface);
    BeginOutput(&surface);
    return &surface;
}

void closeSurface(DrawSurface* surface) noexcept {
    auto* borrowed = static_cast<BorrowedSurface*>(surface);
    EndOutput(borrowed);
    borrowed->dc.Detach();
    delete borrowed;
}

void* hideCross() noexcept {
    ScreenWindow* screen = crossHolder();
    if (screen == nullptr) screen = CurrentScreen;
    hideCrossOnce(screen);
    return screen;
}

// The window may have gone while the dialog ran; only a listed one gets its hide back.
void showCross(void* window) noexcept {
    for (ScreenWindow* s = firstScreenWindow(); s != nullptr; s = s->next) {
        if (s == window) {
            showCrossOnce(s);
            return;
        }
    }
}

int32_t helpKeyModeOfRuntime() noexcept {
    return helpKeyMode();
}

} // namespace

void installDialogHooks() noexcept {
    setDlgRuntimeHooks({openSurface, closeSurface, specialKeyCode, characterCode, hideCross,
                        showCross, helpKeyModeOfRuntime});
}
