// The event ring's index arithmetic.
#include "event_ring.h"

// Keeps the queued events from head_ up to, but not including, tail_, with both indexes wrapping
// at the last slot.
bool EventRing::append(const Event& event) noexcept {
    if (full()) return false;
    events_[tail_] = event;
    tail_ = next(tail_);
    return true;
}

bool EventRing::pushFront(const Event& event) noexcept {
    if (full()) return false;
    // Adding slots first avoids a negative remainder: head 0 moves to 63.
    head_ = (head_ + slots - 1) % slots;
    events_[head_] = event;
    return true;
}

bool EventRing::take(Event& event) noexcept {
    if (empty()) return false;
    event = events_[head_];
    head_ = next(head_);
    return true;
}

void EventRing::trimCancelled() noexcept {
    while (!empty() && deliveryState(events_[head_]) == kDeliveryCancelled) head_ = next(head_);
    // Cancelled events between live ones stay queued until they reach an end.
    while (!empty()) {
        int last = (tail_ + slots - 1) % slots;
        if (deliveryState(events_[last]) != kDeliveryCancelled) break;
        tail_ = last;
    }
}
