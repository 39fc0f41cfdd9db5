// The listener thread. It works on its own duplicates of the client's handles, so that a
// disconnect that closes the state record's handles cannot pull anything from under it while it
// is still inside a callback or a relay message. It holds no reference to the library: the
// application's last FreeLibrary unloads the library and so disconnects. Before the unload goes
// on, the stop waits until the listener has left all of the library's code and is parked in one
// system call that never returns into it, and ends it there.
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

// How long an unload waits for a listener that is still inside a callback or a relay message.
constexpr DWORD kUnloadWaitMs = 5000;
// A parked listener wakes this often to park again; only an end or a release lets it go on.
constexpr DWORD kParkMs = 60000;

struct ListenerContext {
    plwin::UniqueHandle clientEvent;
    plwin::UniqueHandle notificationArea;
    plwin::UniqueHandle requestArea;
    plwin::UniqueHandle left;
    plwin::UniqueHandle release;
    std::uint32_t generation = 0;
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

// The callback's module is held for the call, so a plug-in cannot be unloaded under it; a
// callback whose module has been unloaded since it was given is not called at all.
void deliver(std::int32_t slot, std::int32_t value) noexcept {
    const NotifyCallback callback = state.callback;
    if (callback == nullptr) return;
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(callback)),
                            &module)) {
        if (state.callbackModule != nullptr) return;
        callback(slot, value);
        return;
    }
    callback(slot, value);
    FreeLibrary(module);
}

// The area is marked down before the callback runs, so an application that reacts to the loss
// at once (a reconnect, say) never races with this late write.
void serverLost(const ListenerContext& context) noexcept {
    state.listenerState = kServerLost;
    ++state.lossCount;
    {
        plwin::MappedView view(context.requestArea.get(), FILE_MAP_ALL_ACCESS);
        if (auto* block = view.as<plwire::RequestBlock>()) block->serverUp = 0;
    }
    deliver(0, kNotReachable);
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
        deliver(static_cast<std::int32_t>(i + 1), entry == 1 ? 0 : entry);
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
    HANDLE left;
    HANDLE release;
    {
        std::unique_ptr<ListenerContext> context(static_cast<ListenerContext*>(parameter));
        runListener(*context);
        // The state record's copies outlive the context: the stop closes them after the end.
        left = context->left.release();
        release = context->release.release();
    }
    // Signalling and waiting are one system call, so from the moment `left` is set until a
    // release this thread runs no code of the library: an unload may end it right there.
    while (SignalObjectAndWait(left, release, kParkMs, FALSE) == WAIT_TIMEOUT) {
    }
    CloseHandle(left);
    CloseHandle(release);
    return 0;
}

plwin::UniqueHandle newEvent() noexcept {
    return plwin::UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

bool onListenerThread() noexcept {
    return state.hListener && GetThreadId(state.hListener.get()) == GetCurrentThreadId();
}

// Lets a listener that has left the library's code return, waits for its end and forgets it.
void releaseListener() noexcept {
    SetEvent(state.hListenerRelease.get());
    WaitForSingleObject(state.hListener.get(), kListenerStopWaitMs);
    state.hListener.reset();
    state.hListenerLeft.reset();
    state.hListenerRelease.reset();
}

// Waits until the listener has left the library's code; one that no longer exists (ended with
// the process) has too. A listener on the waiting thread itself (a callback that reconnects or
// disconnects) never has.
bool waitListenerLeft(DWORD ms) noexcept {
    if (onListenerThread()) return false;
    const HANDLE waits[] = {state.hListenerLeft.get(), state.hListener.get()};
    const DWORD outcome = WaitForMultipleObjects(2, waits, FALSE, ms);
    return outcome == WAIT_OBJECT_0 || outcome == WAIT_OBJECT_0 + 1;
}

// A listener from an earlier connection is told to leave and waited for; one that is still
// inside a callback or a relay message after that makes the start fail, so that never two run
// side by side. A callback that reconnects runs on the old listener itself, which leaves as soon
// as the callback returns.
bool retireOldListener() noexcept {
    if (!state.hListener) return true;
    ++listenerGeneration;
    if (onListenerThread()) {
        SetEvent(state.hListenerRelease.get());
        state.hListener.reset();
        state.hListenerLeft.reset();
        state.hListenerRelease.reset();
        return true;
    }
    // It leaves at the end of its current cycle at the latest.
    if (!waitListenerLeft(2 * kCycleMs + 100)) return false;
    releaseListener();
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
    context->left = newEvent();
    context->release = newEvent();
    if (!context->clientEvent || !context->notificationArea || !context->requestArea ||
        !context->left || !context->release)
        return kListenerNotStarted;
    plwin::UniqueHandle left = duplicate(context->left.get());
    plwin::UniqueHandle release = duplicate(context->release.get());
    if (!left || !release) return kListenerNotStarted;
    context->generation = ++listenerGeneration;

    HANDLE thread =
        CreateThread(nullptr, kListenerStackBytes, listenerMain, context.get(), 0, nullptr);
    if (thread == nullptr) return kListenerNotStarted;
    context.release(); // the thread owns it now
    state.hListener.reset(thread);
    state.hListenerLeft = std::move(left);
    state.hListenerRelease = std::move(release);
    return 0;
}

namespace {

void askListenerToStop() noexcept {
    state.hRelayWnd = nullptr;
    state.callback = nullptr;
    ++listenerGeneration;
    if (state.listenerState == kListenerRunning) state.listenerState = kListenerStopped;
    SetEvent(state.hAppEvent.get());
}

} // namespace

void stopListener() noexcept {
    askListenerToStop();
    if (!state.hListener) return;
    // Waited for also when it has not started yet or is ending after a loss. One that is still
    // inside a callback or a relay message stays known, so a later start or unload can wait
    // for it again.
    if (waitListenerLeft(kListenerStopWaitMs))
        releaseListener();
    else if (onListenerThread())
        retireOldListener();
}

void stopListenerForUnload() noexcept {
    askListenerToStop();
    if (!state.hListener) return;
    if (onListenerThread()) return; // a callback that unloads the library: nothing can be done
    // The loader lock is held here, so a thread cannot end; but it can leave the library's code
    // and park. A relay message sent to this very thread is taken while waiting, so that the
    // listener can get out of it.
    const HANDLE left = state.hListenerLeft.get();
    const ULONGLONG until = GetTickCount64() + kUnloadWaitMs;
    for (ULONGLONG now = GetTickCount64(); now < until; now = GetTickCount64()) {
        const DWORD outcome = MsgWaitForMultipleObjects(
            1, &left, FALSE, static_cast<DWORD>(until - now), QS_SENDMESSAGE);
        if (outcome != WAIT_OBJECT_0 + 1) break;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    // Parked in one system call, or (after the time-out) stuck in a foreign callback: either way
    // it must not run on into code that is about to be unmapped.
    TerminateThread(state.hListener.get(), 0);
    WaitForSingleObject(state.hListener.get(), kListenerStopWaitMs);
    state.hListener.reset();
    state.hListenerLeft.reset();
    state.hListenerRelease.reset();
}

} // namespace pl2
