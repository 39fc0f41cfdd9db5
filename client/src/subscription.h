// What the listener delivers to, published as one record under one small lock: the callback with
// a reference on the module that holds its code, the relay window with its message, and which
// listener may deliver at all. A delivery works on a copy taken in one step, so it never pairs an
// old callback with a new window, and the module it calls into cannot go while it runs.
#pragma once

#include "client_state.h"

#include <windows.h>

#include <cstdint>

namespace pl2 {

struct CallbackHold;

// One delivery's view of the record; empty when the listener that asked may no longer deliver.
// It keeps the callback's module loaded until it goes.
class DeliveryCopy {
  public:
    DeliveryCopy() noexcept = default;
    DeliveryCopy(CallbackHold* hold, HWND relayWindow, UINT relayMessage) noexcept;
    ~DeliveryCopy();
    DeliveryCopy(const DeliveryCopy&) = delete;
    DeliveryCopy& operator=(const DeliveryCopy&) = delete;

    [[nodiscard]] bool mayDeliver() const noexcept { return mayDeliver_; }
    void callback(std::int32_t slot, std::int32_t value) const noexcept;
    void relay(WPARAM first, LPARAM second) const noexcept;
    // Which setting of the callback this copy holds (0 for none).
    [[nodiscard]] std::uint32_t callbackSerial() const noexcept;

  private:
    CallbackHold* hold_ = nullptr;
    HWND relayWindow_ = nullptr;
    UINT relayMessage_ = 0;
    bool mayDeliver_ = false;
};

// The callback given to PL_Init (null for none). The module that holds its code is referenced
// until the callback is replaced or dropped; code in no module (generated code) is held by nobody.
// Returns the setting's serial number, which no later setting has.
std::uint32_t setCallback(NotifyCallback callback) noexcept;
// A connect that failed: its callback is dropped when it is still the one of that setting, at once
// when no listener may deliver, else by that listener when it ends; so its module can go.
void dropUnusedCallback(std::uint32_t serial) noexcept;

void setRelayWindow(HWND window, UINT message) noexcept;
void clearRelayWindow() noexcept;

// PL_UnInit: drops callback and relay window, and no listener may deliver any more.
void clearSubscription() noexcept;

// A new listener becomes the only one that may deliver; returns its generation.
[[nodiscard]] std::uint32_t nextListenerGeneration() noexcept;
// No listener may deliver any more (until the next one starts).
void retireListeners() noexcept;
[[nodiscard]] bool isCurrentListener(std::uint32_t generation) noexcept;
// The listener of this generation ends by itself after it has reported the server's loss to the
// callback of that setting: when it is still the one that may deliver, none may now, and that
// callback (or one a failed connect left) is dropped, since nothing can call it any more; a
// callback that a connect under way has set stays for the listener that connect starts.
void listenerEnds(std::uint32_t generation, std::uint32_t reportedSerial) noexcept;

// The record as the listener of this generation may use it.
[[nodiscard]] DeliveryCopy deliveryFor(std::uint32_t generation) noexcept;

} // namespace pl2
