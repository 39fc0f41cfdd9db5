// Pumping window messages and waiting for events on the user-interface thread, and the keyboard
// calls built on the wait.
#include "events.h"

#include "mfc.h"
#include "screen_window.h"

void (*IdleHook)() = nullptr;

namespace {

bool delivered = false;
bool keyboardOnly = false;
bool pointerMoved = false;
EventHandler waitHandler = nullptr;
intptr_t waitUserValue = 0;

// How long the message wait sleeps before it looks again; a message ends it at once.
constexpr DWORD kMessageWaitMs = 1000;

// A WM_QUIT taken inside a wait is held here and posted again when the outermost wait ends, for
// the application's loop. Posted again at once, it would be the next message taken every time:
// the wait would spin on it, and paint and timer messages, which come after it, would starve.
int waitDepth = 0;
bool quitHeld = false;
WPARAM heldQuitCode = 0;

void postHeldQuit() {
    if (!quitHeld || waitDepth > 0) return;
    quitHeld = false;
    PostQuitMessage(static_cast<int>(heldQuitCode));
}

// One message through the application's pre-translation, translation and dispatch; false at
// WM_QUIT, which is then held. Only keyboard messages are taken while the keyboard-only flag is
// set.
bool pumpOne() {
    MSG msg;
    UINT first = keyboardOnly ? WM_KEYFIRST : 0;
    UINT last = keyboardOnly ? 0x109 : 0;
    if (!PeekMessageW(&msg, nullptr, first, last, PM_REMOVE)) return true;
    if (msg.message == WM_QUIT) {
        quitHeld = true;
        heldQuitCode = msg.wParam;
        return false;
    }
    CWinApp* app = AfxGetApp();
    if (!app || !app->PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

bool messageWaiting() {
    MSG msg;
    UINT first = keyboardOnly ? WM_KEYFIRST : 0;
    UINT last = keyboardOnly ? 0x109 : 0;
    UINT flags = PM_NOREMOVE | (InSendMessage() ? PM_NOYIELD : 0);
    return PeekMessageW(&msg, nullptr, first, last, flags) != 0;
}

void sleepUntilMessage() {
    MsgWaitForMultipleObjectsEx(0, nullptr, kMessageWaitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void waitLoop() {
    ++waitDepth;
    while (ProcessEvents(1) != 0) {
        if (delivered) continue;
        if (IdleHook) {
            IdleHook();
        } else {
            sleepUntilMessage();
        }
    }
    --waitDepth;
    postHeldQuit();
}

struct WaitForEventTarget {
    Event* received;
};

int32_t copyEventAndStop(Event* event, intptr_t userValue) {
    auto* target = reinterpret_cast<WaitForEventTarget*>(userValue);
    *target->received = *event;
    return kEventStop;
}

} // namespace

void setPointerMoved() noexcept {
    pointerMoved = true;
}

int PumpMessages() {
    if (messageWaiting()) {
        do {
            // An event appended by the message moves the queue's tail. Its length would not
            // tell: a nested delivery may take events out, and keys may be pushed in front.
            int before = queuedEventTail();
            pointerMoved = false;
            if (!pumpOne()) break;
            if (!keyboardOnly && (queuedEventTail() != before || pointerMoved)) break;
        } while (messageWaiting());
    }
    if (CWinApp* app = AfxGetApp()) {
        for (LONG count = 0; app->OnIdle(count); ++count) {
        }
    }
    postHeldQuit(); // outside a wait at once; inside, when the outermost wait ends
    return 1;
}

int ProcessEvents(int pump) {
    if (pump) PumpMessages();
    delivered = false;
    Event event;
    while (takeQueuedEvent(event)) {
        if (DeliverEvent(&event) == kEventStop) return 0;
        if (pump) PumpMessages();
        delivered = true;
    }
    return 1;
}

void WaitEvents(EventHandler handler, intptr_t userValue) {
    EventHandler savedHandler = waitHandler;
    intptr_t savedUserValue = waitUserValue;
    waitHandler = handler;
    waitUserValue = userValue;
    PostPointerEvent();
    waitLoop();
    PostPointerEvent();
    waitHandler = savedHandler;
    waitUserValue = savedUserValue;
}

EventHandler currentWaitHandler(intptr_t* userValue) noexcept {
    if (userValue) *userValue = waitUserValue;
    return waitHandler;
}

uint32_t WaitForEvent(ScreenWindow* screen, uint32_t typeMask, Event* received) {
    Event local;
    WaitForEventTarget target{received ? received : &local};
    uint32_t mask = typeMask | kEventExclusive;
    if (!PushEventHandler(screen, copyEventAndStop, mask, reinterpret_cast<intptr_t>(&target))) {
        return 0;
    }
    target.received->type = 0;
    waitLoop();
    PopEventHandler(screen, mask);
    return target.received->type;
}

int GetKey(ScreenWindow* screen) {
    Event event;
    WaitForEvent(screen, kEventKey, &event);
    keyboardOnly = false;
    return event.type == kEventKey ? (event.code & 0xFFFF) : 0;
}

ScreenWindow* KeyAvailable(ScreenWindow* screen) {
    keyboardOnly = true;
    if (messageWaiting()) PumpMessages();
    struct Search {
        ScreenWindow* screen;
        ScreenWindow* found;
    } search{screen, nullptr};
    ScanEvents(
        [](Event* e, intptr_t user) -> int32_t {
            auto* s = reinterpret_cast<Search*>(user);
            if (e->type != kEventKey || deliveryState(*e) == kDeliveryCancelled) return 0;
            if (s->screen && e->screen != s->screen) return 0;
            s->found = e->screen;
            return 1;
        },
        reinterpret_cast<intptr_t>(&search));
    if (!search.found) keyboardOnly = false;
    return search.found;
}

int PushKey(int code, DeliveryState state, ScreenWindow* screen) {
    Event event;
    event.type = kEventKey;
    event.code = code;
    setDeliveryState(event, state);
    event.screen = screen;
    event.window = screen ? screen->ownerWindow : nullptr;
    return PushEventFront(event) ? 1 : 0;
}

int PushKey(int code, ScreenWindow* screen) {
    return PushKey(code, kDeliveryNormal, screen);
}
int pushRawKey(int code, ScreenWindow* screen) {
    return PushKey(code, kDeliveryRaw, screen);
}

int PushKeys(const wchar_t* text, ScreenWindow* screen) {
    int length = 0;
    while (text[length]) ++length;
    for (int i = length - 1; i >= 0; --i) {
        if (!PushKey(text[i], kDeliveryRaw, screen)) return 0;
    }
    return 1;
}
