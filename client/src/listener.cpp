// The listener thread. It works on its own duplicates of the client's handles, so that a
// disconnect that closes the state record's handles cannot pull anything from under it while it
// is still inside a callback or a relay message. It holds a reference on the library from before
// it starts until the system call that ends it: the library's code cannot be unmapped while the
// listener runs, whatever the application does (a last FreeLibrary while connected leaves the
// library loaded and connected until PL_UnInit or the process's end). Nothing ever has to end it
// from outside: it leaves at its next step once it is no longer the one that may deliver.
#include "listener.h"

#include "client_state.h"
#include "exchange.h"
#include "heap_object.h"
#include "named_objects.h"
#include "pl_wire.h"
#include "srw_guard.h"
#include "subscription.h"
#include "trace.h"

#include <windows.h>

namespace pl2 {

struct PreparedListener::Context {
    plwin::UniqueHandle clientEvent;
    plwin::UniqueHandle notificationArea;
    plwin::UniqueHandle requestArea;
    HMODULE library = nullptr; // referenced; released by the thread's last call
    std::uint32_t generation = 0;
};

namespace {

constexpr DWORD kCycleMs = 500;
// The silence a waiting request also watches for: 21 cycles in a row without a change.
constexpr std::uint32_t kSilentCyclesAllowed = kServerSilentMs / kCycleMs - 1;
static_assert(kServerSilentMs % kCycleMs == 0 && kSilentCyclesAllowed == 20);
constexpr SIZE_T kListenerStackBytes = 102400;

using Context = PreparedListener::Context;

bool stillWanted(const Context& context) noexcept {
    return state.listenerState == kListenerRunning && isCurrentListener(context.generation);
}

// The area is marked down before the callback runs, so an application that reacts to the loss
// at once (a reconnect, say) never races with this late write. A listener that has been
// replaced or stopped meanwhile reports nothing: the loss is no longer its to declare.
void serverLost(const Context& context) noexcept {
    DeliveryCopy delivery = deliveryFor(context.generation);
    if (!delivery.mayDeliver()) return;
    state.listenerState = kServerLost;
    ++state.lossCount;
    {
        plwin::MappedView view(context.requestArea.get(), FILE_MAP_ALL_ACCESS);
        if (auto* block = view.as<plwire::RequestBlock>()) block->serverUp = 0;
    }
    delivery.callback(0, kNotReachable);
    listenerEnds(context.generation, delivery.callbackSerial());
}

// Each field is taken and cleared in one step, so a value that the server writes while an
// earlier one is being delivered stays pending instead of being wiped. The record is copied
// anew for every delivery, and a listener that may no longer deliver leaves the fields alone.
void deliverPending(const Context& context, plwire::NotificationBlock& block) noexcept {
    {
        const DeliveryCopy delivery = deliveryFor(context.generation);
        if (!delivery.mayDeliver()) return;
        const LONG relay =
            InterlockedExchange(reinterpret_cast<volatile LONG*>(&block.relayValue), 0);
        if (relay != 0)
            delivery.relay(static_cast<WPARAM>(relay == -1 ? 0 : relay),
                           static_cast<LPARAM>(block.relayWord));
    }
    for (std::size_t i = 0; i < plwire::kNotificationSlots; ++i) {
        if (block.slots[i] == 0) continue;
        const DeliveryCopy delivery = deliveryFor(context.generation);
        if (!delivery.mayDeliver()) return;
        const LONG entry =
            InterlockedExchange(reinterpret_cast<volatile LONG*>(&block.slots[i]), 0);
        if (entry == 0) continue;
        delivery.callback(static_cast<std::int32_t>(i + 1), entry == 1 ? 0 : entry);
    }
}

void runListener(const Context& context) noexcept {
    std::uint32_t last = 1;
    std::uint32_t silent = 0;
    for (;;) {
        const DWORD woken = WaitForSingleObject(context.clientEvent.get(), kCycleMs);
        if (!stillWanted(context)) break;

        std::uint32_t current = last;
        {
            plwin::MappedView view(context.notificationArea.get(), FILE_MAP_ALL_ACCESS);
            if (auto* block = view.as<plwire::NotificationBlock>()) {
                current = block->alive;
                traceLevel = block->clientTraceLevel;
                ++block->heartbeat;
                if (woken == WAIT_OBJECT_0) {
                    // Reset before the scan: the server sets its fields first and signals
                    // second, so a notification posted during the scan wakes the next cycle.
                    ResetEvent(context.clientEvent.get());
                    deliverPending(context, *block);
                }
            } else {
                trace("%s", state.noNotificationMapText);
            }
        }

        if (current == 0) {
            serverLost(context);
        } else if (current != last) {
            last = current;
            silent = 0;
        } else if (++silent > kSilentCyclesAllowed) {
            serverLost(context);
        }
        if (!stillWanted(context)) break;
    }
    trace("%s", silent > kSilentCyclesAllowed ? state.threadErrorText : state.threadEndedText);
}

DWORD WINAPI listenerMain(void* parameter) {
    auto* context = static_cast<Context*>(parameter);
    const HMODULE library = context->library;
    runListener(*context);
    destroyHeapObject(context);
    // The system drops the reference and ends the thread in one call that never returns here,
    // so the library may go the moment this thread has left it.
    if (library != nullptr) FreeLibraryAndExitThread(library, 0);
    return 0;
}

} // namespace

PreparedListener::PreparedListener(PreparedListener&& other) noexcept : context_(other.context_) {
    other.context_ = nullptr;
}

PreparedListener::~PreparedListener() {
    if (context_ == nullptr) return;
    if (context_->library != nullptr) FreeLibrary(context_->library);
    destroyHeapObject(context_);
}

PreparedListener prepareListener(HANDLE clientEvent, HANDLE notificationArea,
                                 HANDLE requestArea) noexcept {
    PreparedListener prepared;
    Context* context = makeHeapObject<Context>();
    if (context == nullptr) return prepared;
    prepared.context_ = context; // released by the prepared listener unless a thread takes it
    context->clientEvent = duplicateHandle(clientEvent);
    context->notificationArea = duplicateHandle(notificationArea);
    context->requestArea = duplicateHandle(requestArea);
    // The module whose code the thread runs: the library, or the program a test links it into.
    if (!context->clientEvent || !context->notificationArea || !context->requestArea ||
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&listenerMain)),
                            &context->library)) {
        destroyHeapObject(context);
        prepared.context_ = nullptr;
    }
    return prepared;
}

plwin::UniqueHandle startListener(PreparedListener& prepared) noexcept {
    if (!prepared.ready()) return {};
    Context* context = prepared.context_;
    context->generation = nextListenerGeneration();
    state.listenerState = kListenerRunning;
    HANDLE thread = CreateThread(nullptr, kListenerStackBytes, listenerMain, context, 0, nullptr);
    if (thread == nullptr) {
        retireListeners();
        state.listenerState = kListenerStopped;
        return {};
    }
    prepared.context_ = nullptr; // the thread owns it now
    return plwin::UniqueHandle(thread);
}

void stopListener() noexcept {
    retireListeners();
    plwin::UniqueHandle thread;
    plwin::UniqueHandle event;
    {
        plwin::SrwExclusiveGuard guard(stateLock);
        thread = std::move(state.hListener);
        event = duplicateHandle(state.hAppEvent.get());
    }
    std::uint8_t running = kListenerRunning;
    state.listenerState.compare_exchange_strong(running, kListenerStopped);
    if (event) SetEvent(event.get());
    // Waited for also when it has not started yet or is ending after a loss; one that is still
    // inside a callback or a relay message after that ends when the call returns.
    if (thread && GetThreadId(thread.get()) != GetCurrentThreadId())
        WaitForSingleObject(thread.get(), kListenerStopWaitMs);
}

} // namespace pl2
