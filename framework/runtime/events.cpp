// Queue, handler stack and input modules, and how an event is routed to its targets and
// delivered to the handlers.
#include "events.h"

#include "event_ring.h"
#include "screen_window.h"

namespace {

// Gives each target of an event its own copy, which is queued or delivered at once. route picks
// the targets from the handler stack and the list of screen windows, and act queues or delivers.
// DeliverEvent runs the module filters in table order, then the handlers from the newest down, and
// last the window's default operation. Handlers may change the stack during a delivery, so the
// loops that call them re-check handlerTop.
struct HandlerEntry {
    EventHandler handler;
    uint32_t mask;
    intptr_t userValue;
    ScreenWindow* screen;
};

struct InputModule {
    EventFilter filter;
    MessageTranslator translator;
    ModuleReset reset;
};

EventRing ring;
HandlerEntry handlers[kHandlerStackCapacity];
int handlerTop = -1;
InputModule modules[kInputModuleCapacity];
int moduleLast = -1;

enum class RouteMode { kAppend, kFront, kDeliverNow };

int32_t act(Event& event, RouteMode mode) {
    switch (mode) {
    case RouteMode::kAppend:
        return ring.append(event) ? 1 : 0;
    case RouteMode::kFront:
        return ring.pushFront(event) ? 1 : 0;
    case RouteMode::kDeliverNow:
        break;
    }
    Event copy = event;
    return DeliverEvent(&copy);
}

void target(Event& event, ScreenWindow* screen) {
    event.screen = screen;
    event.window = screen ? screen->ownerWindow : nullptr;
}

int32_t route(const Event& original, RouteMode mode, bool stop) {
    Event event = original;
    if (event.screen) return act(event, mode);
    int32_t result = kEventNotHandled;
    // Handlers may push or pop while a copy is delivered now; walk by index and re-check.
    for (int i = handlerTop; i >= 0; --i) {
        if (i > handlerTop || !(handlers[i].mask & event.type)) continue;
        target(event, handlers[i].screen);
        result = act(event, mode);
        if (mode == RouteMode::kDeliverNow && stop && result != kEventNotHandled) return result;
    }
    for (ScreenWindow* s = firstScreenWindow(); s; s = s->next) {
        if (s->handledMask & event.type) continue;
        target(event, s);
        result = act(event, mode);
        if (stop && result != kEventNotHandled) return result;
    }
    return result;
}

uint32_t recomputedMask(ScreenWindow* screen) {
    uint32_t mask = 0;
    for (int i = 0; i <= handlerTop; ++i) {
        if (handlers[i].screen == screen) mask |= handlers[i].mask;
    }
    return mask;
}

} // namespace

int32_t PostEvent(const Event& event) {
    return route(event, RouteMode::kAppend, false);
}
int32_t PushEventFront(const Event& event) {
    return route(event, RouteMode::kFront, false);
}
int32_t SendEvent(const Event& event, bool stop) {
    return route(event, RouteMode::kDeliverNow, stop);
}

int32_t DeliverEvent(Event* event) {
    DeliveryState state = deliveryState(*event);
    if (state == kDeliveryCancelled) return kEventHandled;
    if (state != kDeliveryRaw) {
        for (int i = 0; i <= moduleLast; ++i) {
            if (modules[i].filter && modules[i].filter(event) == 0) return kEventNotHandled;
        }
    }
    int32_t result = kEventNotHandled;
    for (int i = handlerTop; i >= 0 && result == kEventNotHandled; --i) {
        if (i > handlerTop) continue; // a handler popped entries above it
        const HandlerEntry entry = handlers[i];
        bool applies =
            (entry.mask & event->type) && (!entry.screen || entry.screen == event->screen);
        if (applies) {
            result = entry.handler(event, entry.userValue);
        } else if ((entry.mask & kEventExclusive) &&
                   (!entry.screen || entry.screen == event->screen)) {
            result = kEventHandled;
        }
    }
    if (result == kEventNotHandled && event->screen && event->screen->operations) {
        result = event->screen->operations->defaultEvent(event->screen, event);
    }
    return result;
}

int PushEventHandler(ScreenWindow* screen, EventHandler handler, uint32_t typeMask,
                     intptr_t userValue) {
    if (handlerTop + 1 >= kHandlerStackCapacity) return 0;
    handlers[++handlerTop] = {handler, typeMask, userValue, screen};
    if (screen) screen->handledMask |= typeMask;
    return 1;
}

int PopEventHandler(ScreenWindow* screen, uint32_t typeMask) {
    for (int i = handlerTop; i >= 0; --i) {
        // Screen and mask must both match exactly; the handler itself is not compared. The newest
        // match goes, and later entries move down in order.
        if (handlers[i].screen != screen || handlers[i].mask != typeMask) continue;
        for (int j = i; j < handlerTop; ++j) handlers[j] = handlers[j + 1];
        --handlerTop;
        // Another handler of the window may share a type, so the bits cannot just be cleared: with
        // masks 3 and 2, removing 3 must leave 2.
        if (screen) screen->handledMask = recomputedMask(screen);
        return 1;
    }
    return 0;
}

int AddInputModule(EventFilter filter, MessageTranslator translator, ModuleReset reset) {
    if (moduleLast + 1 >= kInputModuleCapacity) return 0;
    modules[++moduleLast] = {filter, translator, reset};
    return 1;
}

int RemoveInputModule(EventFilter filter) {
    for (int i = 0; i <= moduleLast; ++i) {
        if (modules[i].filter != filter) continue;
        for (int j = i; j < moduleLast; ++j) modules[j] = modules[j + 1];
        --moduleLast;
        return 1;
    }
    return 0;
}

int32_t translateInput(ScreenWindow* screen, UINT message, WPARAM wParam, LPARAM lParam) {
    for (int i = 0; i <= moduleLast; ++i) {
        if (!modules[i].translator) continue;
        if (int32_t taken =
                modules[i].translator(screen->ownerWindow, screen, message, wParam, lParam)) {
            return taken;
        }
    }
    return 0;
}

void CancelEvents(ScreenWindow* screen) {
    for (int i = 0, n = ring.size(); i < n; ++i) {
        if (ring.at(i).screen == screen) setDeliveryState(ring.at(i), kDeliveryCancelled);
    }
}

void FlushEvents() {
    ring.clear();
    for (int i = 0; i <= moduleLast; ++i) {
        if (modules[i].reset) modules[i].reset();
    }
}

int32_t ScanEvents(EventScanner routine, intptr_t userValue) {
    return ring.scan([&](Event& event) { return routine(&event, userValue); });
}

int queuedEventCount() noexcept {
    return ring.size();
}

int queuedEventTail() noexcept {
    return ring.tailIndex();
}

Event* findQueuedPointerEvent(ScreenWindow* screen) noexcept {
    for (int i = 0, n = ring.size(); i < n; ++i) {
        Event& e = ring.at(i);
        if (e.type == kEventPointer && e.screen == screen &&
            deliveryState(e) != kDeliveryCancelled) {
            return &e;
        }
    }
    return nullptr;
}

void PostPointerEvent() {
    if (!CurrentScreen) return;
    if (Event* queued = findQueuedPointerEvent(CurrentScreen)) {
        setDeliveryState(*queued, kDeliveryRereadPointer);
        return;
    }
    Event e;
    e.type = kEventPointer;
    setDeliveryState(e, kDeliveryRereadPointer);
    e.screen = CurrentScreen;
    e.window = CurrentScreen->ownerWindow;
    PostEvent(e);
}

bool takeQueuedEvent(Event& event) noexcept {
    return ring.take(event);
}
