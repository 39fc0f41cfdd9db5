// The default handlers of the message table, commands and the close request, and the two
// operations every screen window answers.
#include "input.h"

#include "colour_table.h"
#include "cursor_cross.h"
#include "events.h"
#include "message_table.h"
#include "runtime_hooks.h"
#include "runtime_state.h"
#include "screen_window.h"

uint16_t CloseCommandId = 9997;
uint8_t QuitRequested = 0;
ScreenWindow* MainScreen = nullptr;
HCURSOR CursorTable[CURSOR_TABLE_SIZE] = {};

namespace {

constexpr UINT IGNORED_COMMAND_ID = 0x7DE8;
constexpr UINT APP_EXIT_COMMAND_ID = 0xE141;
constexpr WORD POPUP_FLAG = 0x10;

void postSystemEvent(int32_t code) {
    Event event;
    event.type = ET_SYSTEM;
    event.code = code;
    PostEvent(event);
}

} // namespace

RuntimeFlags& runtimeFlags() noexcept {
    static RuntimeFlags flags;
    return flags;
}

int32_t screenDefaultEvent(ScreenWindow*, Event* event) {
    if (event->type == ET_SYSTEM && event->code == SYS_TERMINATE) return EVENT_STOP;
    return EVENT_NOT_HANDLED;
}

int32_t screenDefaultCommand(ScreenWindow*, uint32_t code, intptr_t) {
    if (code != closeCommand()) return 0;
    CloseRequest();
    return 1;
}

int32_t SendCommand(ScreenWindow* screen, uint32_t code) {
    if (!screen) return 0;
    if (screen->commandCallback) {
        if (int32_t answer = screen->commandCallback(screen, code, screen->commandUserValue)) {
            return answer;
        }
    }
    return screen->operations ? screen->operations->defaultCommand(screen, code, 0) : 0;
}

int32_t QueryClose() {
    if (runtimeFlags().closing) return 1;
    Event event;
    event.type = ET_SYSTEM;
    event.code = SYS_QUERY_CLOSE;
    return SendEvent(event, true) == EVENT_NOT_HANDLED ? 1 : 0;
}

void CloseRequest() {
    if (!QueryClose()) return;
    postSystemEvent(SYS_TERMINATE);
    runtimeFlags().closing = 1;
}

LRESULT translateMessageHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l) {
    if (s) translateInput(s, m, w, l);
    return MESSAGE_NOT_HANDLED;
}

LRESULT mouseMoveHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l) {
    if (!s) return MESSAGE_NOT_HANDLED;
    if (!s->mouseInside && s->ownerWindow && s->ownerWindow->m_hWnd) {
        s->mouseInside = 1;
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, s->ownerWindow->m_hWnd, 0};
        TrackMouseEvent(&track);
    }
    translateInput(s, m, w, l);
    return MESSAGE_NOT_HANDLED;
}

void pointerLeft(ScreenWindow* screen) {
    if (!screen) return;
    Event event;
    event.type = ET_POINTER;
    event.code = -1;
    event.y = -1;
    setDeliveryState(event, DS_RAW);
    event.screen = screen;
    event.window = screen->ownerWindow;
    PostEvent(event);
    screen->mouseInside = 0;
    forgetCross(screen);
}

LRESULT activateAppHandler(ScreenWindow*, UINT, WPARAM w, LPARAM) {
    runtimeFlags().applicationActive = w != 0;
    return MESSAGE_NOT_HANDLED;
}

LRESULT commandHandler(ScreenWindow* s, UINT, WPARAM w, LPARAM) {
    UINT id = LOWORD(w);
    if (id == IGNORED_COMMAND_ID) return MESSAGE_NOT_HANDLED;
    if (id == APP_EXIT_COMMAND_ID) {
        SendCommand(s, closeCommand());
        return 0;
    }
    SendCommand(s, CMD_CHOSEN + id);
    return MESSAGE_NOT_HANDLED;
}

LRESULT menuSelectHandler(ScreenWindow* s, UINT, WPARAM w, LPARAM) {
    uint32_t kind = (HIWORD(w) & POPUP_FLAG) ? CMD_POPUP_SELECTED : CMD_ITEM_UNDER_POINTER;
    return SendCommand(s, kind + LOWORD(w)) ? 1 : MESSAGE_NOT_HANDLED;
}

LRESULT sysCommandHandler(ScreenWindow* s, UINT, WPARAM w, LPARAM) {
    switch (w & 0xFFF0) {
    case SC_MINIMIZE:
        return s && s->noMinimise ? 1 : MESSAGE_NOT_HANDLED;
    case SC_CLOSE:
        if (runtimeFlags().printPreview) return MESSAGE_NOT_HANDLED;
        SendCommand(s, closeCommand());
        return 0;
    default:
        return MESSAGE_NOT_HANDLED;
    }
}

LRESULT queryEndSessionHandler(ScreenWindow*, UINT, WPARAM, LPARAM) {
    return QueryClose();
}

LRESULT endSessionHandler(ScreenWindow*, UINT, WPARAM w, LPARAM) {
    if (w) {
        postSystemEvent(SYS_TERMINATE);
        runtimeFlags().closing = 1;
    }
    return MESSAGE_NOT_HANDLED;
}

LRESULT createHandler(ScreenWindow* s, UINT, WPARAM, LPARAM) {
    if (s && s->ownerWindow && s->ownerWindow->m_hWnd) s->ownerWindow->DragAcceptFiles(TRUE);
    return MESSAGE_NOT_HANDLED;
}

LRESULT sysColourChangeHandler(ScreenWindow* s, UINT, WPARAM, LPARAM) {
    if (s && s == MainScreen) ReloadSystemColours();
    return MESSAGE_NOT_HANDLED;
}

LRESULT displayChangeHandler(ScreenWindow* s, UINT, WPARAM, LPARAM) {
    if (s && s == MainScreen) runtimeHooks().reloadSizeSettings();
    return MESSAGE_NOT_HANDLED;
}
