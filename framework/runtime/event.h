// The framework's event record and its type bits. Events are queued by value in the event ring,
// routed to the handler stack and to screen windows, and handed to handlers by pointer.
#pragma once

#include <cstdint>

class CWnd;
struct ScreenWindow;

// Event type bits; the bits 0x1FFF together are the mouse events.
enum EventType : uint32_t {
    ET_LEFT_DOWN = 0x1,
    ET_LEFT_UP = 0x2,
    ET_LEFT_DOUBLE = 0x4,
    ET_RIGHT_DOWN = 0x8,
    ET_RIGHT_UP = 0x10,
    ET_RIGHT_DOUBLE = 0x20,
    ET_MIDDLE_DOWN = 0x40,
    ET_MIDDLE_UP = 0x80,
    ET_MIDDLE_DOUBLE = 0x100,
    ET_SET_BUTTONS = 0x200,
    ET_BUTTON_RELEASED = 0x400,
    ET_POINTER = 0x1000,
    ET_KEY = 0x2000,
    ET_MODIFIER_UP = 0x4000,
    ET_MODIFIER_DOWN = 0x8000,
    ET_SYSTEM = 0x10000,
};
constexpr uint32_t ET_MOUSE_MASK = 0x1FFF;
constexpr uint32_t ET_ALL = 0x7FFFFFFF;
// In a handler's type mask: events of its window that it does not want stop at it.
constexpr uint32_t ET_EXCLUSIVE = 0x80000000;

// Codes of system events.
constexpr int32_t SYS_TERMINATE = 1;
constexpr int32_t SYS_QUERY_CLOSE = 2;

// Delivery states in the low five bits of the flags.
enum DeliveryState : uint8_t {
    DS_NORMAL = 0,
    DS_REREAD_POINTER = 1, // a pointer event whose position is read when it is delivered
    DS_CANCELLED = 2,
    DS_RAW = 3, // skips the input modules' filters
};
constexpr uint8_t DS_MASK = 0x1F;

struct Event {
    uint32_t type = 0;
    int32_t code = 0; // mouse: x in client pixels; key: key code; modifier: 1 Shift, 4 Ctrl
    int32_t y = 0;
    uint8_t buttonState = 0; // only for ET_SET_BUTTONS
    uint8_t flags = 0;       // delivery state in bits 0..4; bits 5..7 are carried along untouched
    CWnd* window = nullptr;  // owner window of the target
    ScreenWindow* screen = nullptr; // target; null: not yet routed
};

inline DeliveryState deliveryState(const Event& e) noexcept {
    return static_cast<DeliveryState>(e.flags & DS_MASK);
}
inline void setDeliveryState(Event& e, DeliveryState state) noexcept {
    e.flags = static_cast<uint8_t>((e.flags & ~DS_MASK) | state);
}

// Handler answers: 2 not handled, 0 stop the current wait, anything else handled.
constexpr int32_t EVENT_NOT_HANDLED = 2;
constexpr int32_t EVENT_STOP = 0;
constexpr int32_t EVENT_HANDLED = 1;

using EventHandler = int32_t (*)(Event* event, intptr_t userValue);
