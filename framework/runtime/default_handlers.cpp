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

// Holds state shared by the runtime and the standard answers to window messages. A handler that
// returns kMessageNotHandled lets the window's base class see the message as well; another value
// ends it there. Commands go through SendCommand to the window's callback and then to its
// operations. The close command ends in closeRequest, which first asks by a query event and then
// posts the terminate event that screenDefaultEvent turns into kEventStop.
uint16_t CloseCommandId = 9997;
uint8_t QuitRequested = 0;
ScreenWindow* MainScreen = nullptr;
HCURSOR CursorTable[kCursorTableSize] = {};

namespace {

constexpr UINT kIgnoredCommandId = 0x7DE8;
constexpr UINT kAppExitCommandId = 0xE141;
constexpr WORD kPopupFlag = 0x10;

void postSystemEvent(int32_t code) {
    Event event;
    event.type = kEventSystem;
    event.code = code;
    PostEvent(event);
}

} // namespace

RuntimeFlags& runtimeFlags() noexcept {
    static RuntimeFlags flags;
    return flags;
}

int32_t screenDefaultEvent(ScreenWindow*, Event* event) {
    if (event->type == kEventSystem && event->code == kSystemTerminate) return kEventStop;
    return kEventNotHandled;
}

int32_t screenDefaultCommand(ScreenWindow*, uint32_t code, intptr_t) {
    if (code != closeCommand()) return 0;
    closeRequest();
    return 1;
}

// A non-zero answer from the callback is final; 0 passes the command on to the default operation.
int32_t SendCommand(ScreenWindow* screen, uint32_t code) {
    if (!screen) return 0;
    if (screen->commandCallback) {
        if (int32_t answer = screen->commandCallback(screen, code, screen->commandUserValue)) {
            return answer;
        }
    }
    return screen->operations ? screen->operations->defaultCommand(screen, code, 0) : 0;
}

int32_t queryClose() {
    if (runtimeFlags().closing) return 1;
    Event event;
    event.type = kEventSystem;
    event.code = kSystemQueryClose;
    // Only kEventNotHandled (2) permits the close. A handler that answers 0 or 1 prevents it.
    return SendEvent(event, true) == kEventNotHandled ? 1 : 0;
}

void closeRequest() {
    if (!queryClose()) return;
    postSystemEvent(kSystemTerminate);
    runtimeFlags().closing = true;
}

LRESULT translateMessageHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l) {
    if (s) translateInput(s, m, w, l);
    return kMessageNotHandled;
}

LRESULT mouseMoveHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l) {
    if (!s) return kMessageNotHandled;
    // A tracking request ends with its one leave message. The mouseInside mark avoids a new
    // request on every move, and pointerLeft clears it so that the next entry asks again.
    if (!s->mouseInside && s->ownerWindow && s->ownerWindow->m_hWnd) {
        s->mouseInside = 1;
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, s->ownerWindow->m_hWnd, 0};
        TrackMouseEvent(&track);
    }
    translateInput(s, m, w, l);
    return kMessageNotHandled;
}

void pointerLeft(ScreenWindow* screen) {
    if (!screen) return;
    Event event;
    event.type = kEventPointer;
    // The position (-1, -1) lies outside the client area and so tells handlers that the pointer is
    // gone.
    event.code = -1;
    event.y = -1;
    setDeliveryState(event, kDeliveryRaw);
    event.screen = screen;
    event.window = screen->ownerWindow;
    PostEvent(event);
    screen->mouseInside = 0;
    forgetCross(screen);
}

LRESULT activateAppHandler(ScreenWindow*, UINT, WPARAM w, LPARAM) {
    runtimeFlags().applicationActive = w != 0;
    return kMessageNotHandled;
}

LRESULT commandHandler(ScreenWindow* s, UINT, WPARAM w, LPARAM) {
    UINT id = LOWORD(w);
    if (id == kIgnoredCommandId) return kMessageNotHandled;
    // The exit command becomes the close command, and the answer 0 keeps the base class from
    // acting on it too. Other ids are announced and still reach the base class.
    if (id == kAppExitCommandId) {
        SendCommand(s, closeCommand());
        return 0;
    }
    SendCommand(s, kCommandChosen + id);
    return kMessageNotHandled;
}

LRESULT menuSelectHandler(ScreenWindow* s, UINT, WPARAM w, LPARAM) {
    // For an entry that opens a submenu the low word is its position in the menu, not a command
    // id, hence the separate code range.
    uint32_t kind = (HIWORD(w) & kPopupFlag) ? kCommandPopupSelected : kCommandItemUnderPointer;
    return SendCommand(s, kind + LOWORD(w)) ? 1 : kMessageNotHandled;
}

LRESULT sysCommandHandler(ScreenWindow* s, UINT, WPARAM w, LPARAM) {
    // Windows uses the low four bits itself, so 0xF063 must be compared as 0xF060, SC_CLOSE.
    switch (w & 0xFFF0) {
    case SC_MINIMIZE:
        return s && s->noMinimise ? 1 : kMessageNotHandled;
    case SC_CLOSE:
        // During a print preview the base class handles the close, and no close command is sent.
        if (runtimeFlags().printPreview) return kMessageNotHandled;
        SendCommand(s, closeCommand());
        return 0;
    default:
        return kMessageNotHandled;
    }
}

LRESULT queryEndSessionHandler(ScreenWindow*, UINT, WPARAM, LPARAM) {
    // Windows reads 1 as consent to end the session and 0 as refusal.
    return queryClose();
}

LRESULT endSessionHandler(ScreenWindow*, UINT, WPARAM w, LPARAM) {
    // A zero w means the session goes on after all. Otherwise termination is posted without asking
    // the handlers again.
    if (w) {
        postSystemEvent(kSystemTerminate);
        runtimeFlags().closing = true;
    }
    return kMessageNotHandled;
}

LRESULT createHandler(ScreenWindow* s, UINT, WPARAM, LPARAM) {
    if (s && s->ownerWindow && s->ownerWindow->m_hWnd) s->ownerWindow->DragAcceptFiles(TRUE);
    return kMessageNotHandled;
}

LRESULT sysColourChangeHandler(ScreenWindow* s, UINT, WPARAM, LPARAM) {
    // Each top-level window gets this message; the test makes the reload happen for the main one
    // only.
    if (s && s == MainScreen) ReloadSystemColours();
    return kMessageNotHandled;
}

LRESULT displayChangeHandler(ScreenWindow* s, UINT, WPARAM, LPARAM) {
    if (s && s == MainScreen) runtimeHooks().reloadSizeSettings();
    return kMessageNotHandled;
}
