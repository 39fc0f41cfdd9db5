// The process's event queue: a ring of 64 records of which 63 can wait at a time (the slot
// before the head stays free so that a full ring differs from an empty one). Adding to a full
// ring fails and the event is lost; nothing here allocates.
#pragma once

#include "event.h"

class EventRing {
  public:
    static constexpr int slots = 64;

    bool empty() const noexcept { return head_ == tail_; }
    bool full() const noexcept { return next(tail_) == head_; }
    int size() const noexcept { return (tail_ - head_ + slots) % slots; }
    // Moves with every append; unlike the size, not with taking or pushing to the front.
    int tailIndex() const noexcept { return tail_; }

    bool append(const Event& event) noexcept;
    bool pushFront(const Event& event) noexcept;
    // Copies the head event out and advances the head; false when empty.
    bool take(Event& event) noexcept;
    // Drops every queued event without looking at it.
    void clear() noexcept { tail_ = head_; }

    // The i-th queued event counted from the head (0 <= i < size()).
    Event& at(int i) noexcept { return events_[(head_ + i) % slots]; }

    // Drops cancelled events at both ends of the queue for good.
    void trimCancelled() noexcept;

    // Calls visit(event) from head to tail until it returns non-zero; that value, or 0.
    template <typename Visit> int32_t scan(Visit&& visit) {
        trimCancelled();
        for (int i = 0, n = size(); i < n; ++i) {
            if (int32_t r = visit(at(i))) return r;
        }
        return 0;
    }

  private:
    static int next(int i) noexcept { return (i + 1) % slots; }
    Event events_[slots];
    int head_ = 0;
    int tail_ = 0;
};
