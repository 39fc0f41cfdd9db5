// The process-wide list of screen windows, their size tracking, the paint bracket that protects a
// program's open output, and the background erase.
#include "screen_window.h"

#include "colour_table.h"
#include "cursor_cross.h"
#include "dialog_hooks.h"
#include "events.h"
#include "input.h"
#include "message_table.h"
#include "runtime_hooks.h"
#include "runtime_state.h"
#include "text_output.h"

#include <cwchar>

CTR_View* CurrentView = nullptr;
ScreenWindow* CurrentScreen = nullptr;
DrawSurface* CurrentSurface = nullptr;

namespace {

ScreenWindow* listHead = nullptr;
ScreenWindow* listTail = nullptr;

const ScreenOperations kScreenOperations = {screenDefaultEvent, screenDefaultCommand};

} // namespace

void initScreenWindow(ScreenWindow& screen, CWnd* owner, CTR_View* view, const wchar_t* name,
                      SurfaceState& state) {
    // Dialogs may open under any screen window, so the first one makes the runtime known to them.
    installDialogHooks();
    screen.operations = &kScreenOperations;
    screen.ownerWindow = owner;
    screen.view = view;
    screen.mainFrame = MainScreen ? MainScreen->ownerWindow : nullptr;
    wcsncpy(screen.surface.name, name, 20);
    screen.surface.name[20] = L'\0';
    screen.surface.state = &state;
    screen.crossSurface = &screen.surface;
    state.window = owner;
    state.screen = &screen;
    if (owner && owner->m_hWnd) {
        RECT client;
        owner->GetClientRect(&client);
        state.yMax = client.bottom - 1;
    }
    screen.next = nullptr;
    if (listTail) {
        listTail->next = &screen;
    } else {
        listHead = &screen;
    }
    listTail = &screen;
}

void takeDownScreenWindow(ScreenWindow& screen) {
    // Output still open on a window that goes away is closed by force, so its device context is
    // given back.
    if (SurfaceState* state = screen.surface.state; state && state->nesting > 0) {
        state->nesting = 1;
        EndOutput(&screen.surface);
    }
    CancelEvents(&screen);
    forgetCross(&screen);
    ScreenWindow* previous = nullptr;
    for (ScreenWindow* s = listHead; s; previous = s, s = s->next) {
        if (s != &screen) continue;
        (previous ? previous->next : listHead) = s->next;
        if (listTail == s) listTail = previous;
        break;
    }
    screen.next = nullptr;
    if (MainScreen == &screen) MainScreen = nullptr;
    if (CurrentScreen == &screen) {
        CurrentScreen = nullptr;
        CurrentSurface = nullptr;
        CurrentView = nullptr;
    }
}

ScreenWindow* firstScreenWindow() noexcept {
    return listHead;
}

ScreenWindow* findScreenWindow(HWND window) noexcept {
    for (ScreenWindow* s = listHead; s; s = s->next) {
        if (s->ownerWindow && s->ownerWindow->m_hWnd == window) return s;
    }
    return nullptr;
}

void SetWindowTitle(CWnd* window, const wchar_t* text) {
    if (window && window->m_hWnd) window->SetWindowTextW(text);
}

bool updateScreenSize(ScreenWindow& screen, CDC* dc) {
    SurfaceState& state = *screen.surface.state;
    RECT rect{};
    bool printing = dc && dc->IsPrinting();
    if (printing) {
        rect = {0, 0, dc->GetDeviceCaps(HORZRES) - 1, dc->GetDeviceCaps(VERTRES) - 1};
    } else if (screen.ownerWindow && screen.ownerWindow->m_hWnd) {
        screen.ownerWindow->GetClientRect(&rect);
    }
    state.yMax = rect.bottom - 1;
    // Panels take their strips first; the window's own area is what they leave.
    if (!printing && screen.panels) runtimeHooks().layoutPanels(screen, rect);
    if (EqualRect(&rect, &screen.lastClientRect)) return false;
    DrawSurface& surface = screen.surface;
    surface.left = rect.left;
    surface.bottom = state.yMax - rect.bottom + 1;
    surface.right = rect.right - 1;
    surface.top = surface.bottom + (rect.bottom - rect.top) - 1;
    screen.lastClientRect = rect;
    setWorldFromArea(surface.world, surface.left, surface.bottom, surface.right, surface.top);
    return true;
}

void setCrossLimitsFromArea(DrawSurface& surface) noexcept {
    int32_t yMax = surface.state ? surface.state->yMax : 479;
    surface.crossLeft = surface.left;
    surface.crossRight = surface.right;
    surface.crossTop = yMax - surface.top;
    surface.crossBottom = yMax - surface.bottom;
}

void beginPaintOutput(DrawSurface& surface, CDC* dc, PaintBracket& bracket, RECT& clipBox) {
    SurfaceState* current = surface.state;
    if (current->dc != dc) {
        SurfaceState& t = bracket.temporary;
        t.window = current->window;
        t.screen = current->screen;
        t.yMax = current->yMax;
        t.previousState = current;
        t.previousDc = current->dc;
        t.nesting = 0;
        surface.state = &t;
        bracket.pushed = true;
    }
    SurfaceState& state = *surface.state;
    state.flags ^= kSurfaceDcFromOutside;
    state.dc = dc;
    BeginOutput(&surface);
    RECT clip{};
    dc->GetClipBox(&clip);
    // Surface y counts upwards, so the device's bottom edge gives the smaller y. It goes into top
    // all the same: the rectangle calls a program tests or intersects the box with want top <
    // bottom and take anything else for empty.
    int32_t y = state.yMax;
    clipBox = {clip.left, y - (clip.bottom - 1), clip.right - 1, y - clip.top};
}

void endPaintOutput(DrawSurface& surface, PaintBracket& bracket) {
    SurfaceState& state = *surface.state;
    EndOutput(&surface);
    state.flags ^= kSurfaceDcFromOutside;
    if (bracket.pushed) {
        surface.state = state.previousState;
        surface.state->dc = state.previousDc;
        bracket.pushed = false;
    }
}

LRESULT eraseBackground(ScreenWindow* screen, UINT, WPARAM wParam, LPARAM) {
    if (!screen) return kMessageNotHandled;
    if (screen->backgroundIndex == -1) return 1;
    HBRUSH brush = GetColourBrush(screen->backgroundIndex);
    if (!brush || !screen->ownerWindow) return kMessageNotHandled;
    RECT client;
    screen->ownerWindow->GetClientRect(&client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
    return 1;
}

void enableMouseEvents(ScreenWindow* screen, int enabled) {
    if (screen) {
        screen->mouseEventsEnabled = enabled ? 1 : 0;
        return;
    }
    for (ScreenWindow* s = listHead; s; s = s->next) s->mouseEventsEnabled = enabled ? 1 : 0;
}
