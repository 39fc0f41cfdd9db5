// The listener thread. It works on its own duplicates of the client's handles and holds its own
// reference to the library module, so that neither a disconnect that closes the state record's
// handles nor an unload can pull anything from under it while it is still inside a callback or
// a relay message.
#include "listener.h"

#include "client_state.h"
#include "exchange.h"
#include "pl_wire.h"
#include "trace.h"

#include <windows.h>

#include <memory>
#include <new>

namespace pl2 {
namespace {

constexpr DWORD kCycleMs = 500;
constexpr std::uint32_t kSilentCyclesAllowed = 20;
constexpr SIZE_T kListenerStackBytes = 102400;

// Every started listener gets the next generation; a stop moves the counter on, so an old
// listener leaves even when a newer one has set listenerState back to running.
std::atomic<std::uint32_t> listenerGeneration{0};

struct ListenerContext {
    plwin::UniqueHandle clientEvent;
    plwin::UniqueHandle notificationArea;
    plwin::UniqueHandle requestArea;
    std::uint32_t generation = 0;
    HMODULE module = nullptr;
};

plwin::UniqueHandle duplicate(HANDLE handle) noexcept {
    HANDLE copy = nullptr;
    if (handle == nullptr || !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(),
                                              &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return {};
    return plwin::UniqueHandle(copy);
}

bool stillWanted(const ListenerContext& context) noexcept {
    return state.listenerState == kListenerRunning && listenerGeneration == context.generation;
}

// The area is marked down before the callback runs, so an application that reacts to the loss
// at once (a reconnect, say) never races with this late write.
void serverLost(const ListenerContext& context) noexcept {
    state.listenerState = kServerLost;
    {
        plwin::MappedView view(context.requestArea.get(), FILE_MAP_ALL_ACCESS);
        if (auto* block = view.as<plwire::RequestBlock>()) block->serverUp = 0;
    }
    if (const NotifyCallback callback = state.callback) callback(0, kNotReachable);
}

// Each field is taken and cleared in one step, so a value that the server writes while an
// earlier one is being delivered stays pending instead of being wiped.
void deliverPending(plwire::NotificationBlock& block) noexcept {
    const LONG relay = InterlockedExchange(reinterpret_cast<volatile LONG*>(&block.relayValue), 0);
    if (relay != 0) {
        if (const HWND window = state.hRelayWnd)
            SendMessageW(window, state.uRelayMsg, static_cast<WPARAM>(relay == -1 ? 0 : relay),
                         static_cast<LPARAM>(block.relayWord));
    }
    for (std::size_t i = 0; i < plwire::kNotificationSlots; ++i) {
        if (block.slots[i] == 0) continue;
        const LONG entry =
            InterlockedExchange(reinterpret_cast<volatile LONG*>(&block.slots[i]), 0);
        if (entry == 0) continue;
        if (const NotifyCallback callback = state.callback)
            callback(static_cast<std::int32_t>(i + 1), entry == 1 ? 0 : entry);
    }
}

void runListener(const ListenerContext& context) noexcept {
    state.listenerState = kListenerRunning;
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
                    deliverPending(*block);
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
    HMODULE module;
    {
        std::unique_ptr<ListenerContext> context(static_cast<ListenerContext*>(parameter));
        module = context->module;
        runListener(*context);
    }
    // Drops the listener's own reference last, so the library stays loaded until here.
    FreeLibraryAndExitThread(module, 0);
}

// A listener that is still running is told to leave and waited for.
bool retireOldListener() noexcept {
    if (!state.hListener) return true;
    if (WaitForSingleObject(state.hListener.get(), 0) == WAIT_TIMEOUT) {
        ++listenerGeneration;
        // It leaves at the end of its current cycle at the latest.
        if (WaitForSingleObject(state.hListener.get(), 2 * kCycleMs + 100) == WAIT_TIMEOUT)
            return false;
    }
    state.hListener.reset();
    return true;
}

} // namespace

std::int32_t startListener() noexcept {
    if (!retireOldListener()) return kListenerNotStarted;

    std::unique_ptr<ListenerContext> context(new (std::nothrow) ListenerContext);
    if (!context) return kListenerNotStarted;
    context->clientEvent = duplicate(state.hAppEvent.get());
    context->notificationArea = duplicate(state.hAppError.get());
    context->requestArea = duplicate(state.hCommMap.get());
    if (!context->clientEvent || !context->notificationArea || !context->requestArea)
        return kListenerNotStarted;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&listenerMain), &context->module))
        return kListenerNotStarted;
    const HMODULE module = context->module;
    context->generation = ++listenerGeneration;

    HANDLE thread =
        CreateThread(nullptr, kListenerStackBytes, listenerMain, context.get(), 0, nullptr);
    if (thread == nullptr) {
        FreeLibrary(module);
        return kListenerNotStarted;
    }
    context.release(); // the thread owns it now
    state.hListener.reset(thread);
    return 0;
}

void stopListener() noexcept {
    state.hRelayWnd = nullptr;
    state.callback = nullptr;
    if (!state.hListener) return;
    ++listenerGeneration;
    if (state.listenerState == kListenerRunning) state.listenerState = kListenerStopped;
    // Waited for also when it has not started yet or is ending after a loss, so that an unload
    // right after this finds it gone; never by the listener itself, which runs this when its
    // own module reference was the last one.
    if (GetThreadId(state.hListener.get()) != GetCurrentThreadId()) {
        SetEvent(state.hAppEvent.get());
        WaitForSingleObject(state.hListener.get(), kListenerStopWaitMs);
    }
    state.hListener.reset();
}

} // namespace pl2
