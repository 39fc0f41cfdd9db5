// The framework's event record and its type bits. Events are queued by value in the event ring,
// routed to the handler stack and to screen windows, and handed to handlers by pointer.
#pragma once

#include <cstdint>

class CWnd;
struct ScreenWindow;

// Event type bits; the bits 0x1FFF together are the mouse events.
enum EventType : uint32_t {
    kEventLeftDown = 0x1,
    kEventLeftUp = 0x2,
    kEventLeftDouble = 0x4,
    kEventRightDown = 0x8,
    kEventRightUp = 0x10,
    kEventRightDouble = 0x20,
    kEventMiddleDown = 0x40,
    kEventMiddleUp = 0x80,
    kEventMiddleDouble = 0x100,
    kEventSetButtons = 0x200,
    kEventButtonReleased = 0x400,
    kEventPointer = 0x1000,
    kEventKey = 0x2000,
    kEventModifierUp = 0x4000,
    kEventModifierDown = 0x8000,
    kEventSystem = 0x10000,
};
constexpr uint32_t kEventMouseMask = 0x1FFF;
constexpr uint32_t kEventAll = 0x7FFFFFFF;
// In a handler's type mask: events of its window that it does not want stop at it.
constexpr uint32_t kEventExclusive = 0x80000000;

// Codes of system events.
constexpr int32_t kSystemTerminate = 1;
constexpr int32_t kSystemQueryClose = 2;

// Delivery states in the low five bits of the flags.
enum DeliveryState : uint8_t {
    kDeliveryNormal = 0,
    kDeliveryRereadPointer = 1, // a pointer event whose position is read when it is delivered
    kDeliveryCancelled = 2,
    kDeliveryRaw = 3, // skips the input modules' filters
};
constexpr uint8_t kDeliveryMask = 0x1F;

struct Event {
    uint32_t type = 0;
    int32_t code = 0; // mouse: x in client pixels; key: key code; modifier: 1 Shift, 4 Ctrl
    int32_t y = 0;
    uint8_t buttonState = 0; // only for kEventSetButtons
    uint8_t flags = 0;       // delivery state in bits 0..4; bits 5..7 are carried along untouched
    CWnd* window = nullptr;  // owner window of the target
    ScreenWindow* screen = nullptr; // target; null: not yet routed
};

inline DeliveryState deliveryState(const Event& e) noexcept {
    return static_cast<DeliveryState>(e.flags & kDeliveryMask);
}
inline void setDeliveryState(Event& e, DeliveryState state) noexcept {
    e.flags = static_cast<uint8_t>((e.flags & ~kDeliveryMask) | state);
}

// Handler answers: 2 not handled, 0 stop the current wait, anything else handled.
constexpr int32_t kEventNotHandled = 2;
constexpr int32_t kEventStop = 0;
constexpr int32_t kEventHandled = 1;

using EventHandler = int32_t (*)(Event* event, intptr_t userValue);
