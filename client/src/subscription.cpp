// The published delivery record. The lock is held only to copy or replace the record and to count
// references; a module is released (FreeLibrary) only after the lock has been let go, since
// releasing a plug-in may run its own code, which may call back into the library.
#include "subscription.h"

#include "heap_object.h"
#include "srw_guard.h"

#include <atomic>

namespace pl2 {

struct CallbackHold {
    NotifyCallback callback = nullptr;
    HMODULE module = nullptr; // referenced, or null for code in no module
    std::uint32_t serial = 0;
    bool unused = false; // under subscriptionLock: its connect failed while a listener ran
    std::atomic<long> references{1};
};

namespace {

SRWLOCK subscriptionLock = SRWLOCK_INIT;
// All under subscriptionLock.
CallbackHold* heldCallback = nullptr;
HWND relayWindow = nullptr;
UINT relayMessage = 0;
std::uint32_t deliveringGeneration = 0; // 0: no listener may deliver
std::uint32_t lastGeneration = 0;
std::uint32_t lastSerial = 0;

void addReference(CallbackHold* hold) noexcept {
    if (hold != nullptr) hold->references.fetch_add(1, std::memory_order_relaxed);
}

void releaseHold(CallbackHold* hold) noexcept {
    if (hold == nullptr || hold->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (hold->module != nullptr) FreeLibrary(hold->module);
    destroyHeapObject(hold);
}

// The module whose code the callback is, referenced once more; null for code in no module.
HMODULE referenceModuleOf(NotifyCallback callback) noexcept {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(callback)), &module))
        return nullptr;
    return module;
}

} // namespace

DeliveryCopy::DeliveryCopy(CallbackHold* hold, HWND window, UINT message) noexcept
    : hold_(hold), relayWindow_(window), relayMessage_(message), mayDeliver_(true) {}

DeliveryCopy::~DeliveryCopy() {
    releaseHold(hold_);
}

void DeliveryCopy::callback(std::int32_t slot, std::int32_t value) const noexcept {
    if (mayDeliver_ && hold_ != nullptr && hold_->callback != nullptr) hold_->callback(slot, value);
}

void DeliveryCopy::relay(WPARAM first, LPARAM second) const noexcept {
    if (mayDeliver_ && relayWindow_ != nullptr)
        SendMessageW(relayWindow_, relayMessage_, first, second);
}

std::uint32_t DeliveryCopy::callbackSerial() const noexcept {
    return hold_ != nullptr ? hold_->serial : 0;
}

std::uint32_t setCallback(NotifyCallback callback) noexcept {
    CallbackHold* hold = nullptr;
    if (callback != nullptr) {
        hold = makeHeapObject<CallbackHold>();
        // Without memory the callback cannot be held safely; it is not kept.
        if (hold != nullptr) {
            hold->callback = callback;
            hold->module = referenceModuleOf(callback);
        }
    }
    CallbackHold* old;
    std::uint32_t serial = 0;
    {
        plwin::SrwExclusiveGuard guard(subscriptionLock);
        old = heldCallback;
        heldCallback = hold;
        if (hold != nullptr) {
            if (++lastSerial == 0) ++lastSerial;
            serial = hold->serial = lastSerial;
        }
    }
    releaseHold(old);
    return serial;
}

void dropUnusedCallback(std::uint32_t serial) noexcept {
    if (serial == 0) return;
    CallbackHold* old = nullptr;
    {
        plwin::SrwExclusiveGuard guard(subscriptionLock);
        if (heldCallback == nullptr || heldCallback->serial != serial) return;
        if (deliveringGeneration != 0) {
            heldCallback->unused = true;
            return;
        }
        old = heldCallback;
        heldCallback = nullptr;
    }
    releaseHold(old);
}

void setRelayWindow(HWND window, UINT message) noexcept {
    plwin::SrwExclusiveGuard guard(subscriptionLock);
    relayWindow = window;
    relayMessage = message;
}

void clearRelayWindow() noexcept {
    setRelayWindow(nullptr, 0);
}

void clearSubscription() noexcept {
    CallbackHold* old;
    {
        plwin::SrwExclusiveGuard guard(subscriptionLock);
        old = heldCallback;
        heldCallback = nullptr;
        relayWindow = nullptr;
        relayMessage = 0;
        deliveringGeneration = 0;
    }
    releaseHold(old);
}

std::uint32_t nextListenerGeneration() noexcept {
    plwin::SrwExclusiveGuard guard(subscriptionLock);
    if (++lastGeneration == 0) ++lastGeneration;
    deliveringGeneration = lastGeneration;
    return deliveringGeneration;
}

void retireListeners() noexcept {
    plwin::SrwExclusiveGuard guard(subscriptionLock);
    deliveringGeneration = 0;
}

bool isCurrentListener(std::uint32_t generation) noexcept {
    plwin::SrwSharedGuard guard(subscriptionLock);
    return generation != 0 && generation == deliveringGeneration;
}

void listenerEnds(std::uint32_t generation, std::uint32_t reportedSerial) noexcept {
    CallbackHold* old = nullptr;
    {
        plwin::SrwExclusiveGuard guard(subscriptionLock);
        if (generation == 0 || generation != deliveringGeneration) return;
        deliveringGeneration = 0;
        if (heldCallback != nullptr &&
            (heldCallback->serial == reportedSerial || heldCallback->unused)) {
            old = heldCallback;
            heldCallback = nullptr;
        }
    }
    releaseHold(old);
}

DeliveryCopy deliveryFor(std::uint32_t generation) noexcept {
    plwin::SrwSharedGuard guard(subscriptionLock);
    if (generation == 0 || generation != deliveringGeneration) return {};
    addReference(heldCallback);
    return DeliveryCopy(heldCallback, relayWindow, relayMessage);
}

} // namespace pl2
