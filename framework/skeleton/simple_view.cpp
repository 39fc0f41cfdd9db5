// The template's view: the program's screen. It routes scrolling, the wheel, size changes and
// painting to the program, and hands every event of its window to the program's wait handler.
#include "simple_app.h"

#include "events.h"
#include "program_hooks.h"
#include "runtime_state.h"
#include "skeleton.h"

namespace {

// Hosts the program's drawing and input in one view and publishes that view as the current one.
// makeCurrent sets the shared view, screen and surface pointers on creation, on each size change
// and before each paint. Events pass through viewEventHandler, which updates the status text and
// pointer position and then calls the current wait handler.
constexpr int32_t kSizeChangedCode = 9;

int32_t viewEventHandler(Event* event, intptr_t) {
    ScreenWindow* screen = event->screen;
    if (screen && screen->mouseInside) showStatusText(0);
    if ((event->type & kEventMouseMask) && screen == CurrentScreen) {
        lastPointerX = event->code;
        lastPointerY = event->y;
    }
    intptr_t userValue = 0;
    EventHandler wait = currentWaitHandler(&userValue);
    if (!wait) return kEventHandled;
    if (!(AppStyle & kAppStyleDoubleClicks)) {
        if (event->type == kEventLeftDouble) event->type = kEventLeftDown;
        if (event->type == kEventRightDouble) event->type = kEventRightDown;
    }
    return wait(event, userValue);
}

} // namespace

CSIMPLEView::CSIMPLEView() {
    if (AppStyle & kAppStyleBlackView) {
        screen.backgroundIndex = 0;
    } else if (AppStyle & kAppStyleNoErase) {
        screen.backgroundIndex = -1;
    }
}

void CSIMPLEView::makeCurrent() noexcept {
    CurrentView = this;
    CurrentScreen = &screen;
    CurrentSurface = &screen.surface;
}

BOOL CSIMPLEView::PreCreateWindow(CREATESTRUCTW& cs) {
    cs.style |= WS_HSCROLL | WS_VSCROLL;
    UINT classStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    if (!(AppStyle & kAppStyleNoOwnDc)) classStyle |= CS_OWNDC;
    cs.lpszClass = AfxRegisterWndClass(classStyle, LoadCursorW(nullptr, IDC_ARROW));
    return CTR_View::PreCreateWindow(cs);
}

int CSIMPLEView::OnCreate(CREATESTRUCTW* cs) {
    if (CTR_View::OnCreate(cs) == -1) return -1;
    makeCurrent();
    PushEventHandler(&screen, viewEventHandler, kEventAll, 0);
    return 0;
}

void CSIMPLEView::OnDestroy() {
    CTR_View::OnDestroy();
    PopEventHandler(&screen, kEventAll);
}

void CSIMPLEView::OnSize(UINT type, int cx, int cy) {
    CTR_View::OnSize(type, cx, cy);
    makeCurrent();
    // A client area without width or height, as when minimised, is not reported to the program;
    // the empty ranges hide both scroll bars instead.
    if (cx != 0 && cy != 0) {
        // Bar 0 is horizontal and 1 vertical. Code 9 lies just past SB_ENDSCROLL (8), so it cannot
        // be taken for a real scroll request.
        ProgramScroll(0, kSizeChangedCode, 0);
        ProgramScroll(1, kSizeChangedCode, 0);
    } else {
        SetScrollRange(SB_HORZ, 0, 0, TRUE);
        SetScrollRange(SB_VERT, 0, 0, TRUE);
    }
}

void CSIMPLEView::OnHScroll(UINT code, UINT position, HWND) {
    ProgramScroll(0, static_cast<int32_t>(code), static_cast<int32_t>(position));
}

void CSIMPLEView::OnVScroll(UINT code, UINT position, HWND) {
    ProgramScroll(1, static_cast<int32_t>(code), static_cast<int32_t>(position));
}

BOOL CSIMPLEView::OnMouseWheel(UINT flags, short delta, POINT point) {
    programHooks().wheel(flags, delta, point);
    return TRUE;
}

int32_t CSIMPLEView::paintContent(DrawSurface* surface, const RECT& clipBox, bool sizeChanged,
                                  int32_t reserved) {
    makeCurrent();
    return ProgramPaint(surface, clipBox, sizeChanged, reserved);
}
