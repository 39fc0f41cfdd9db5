// Collects what the client library delivers — callbacks on its listener thread and relay
// messages to a window — in arrival order, so tests can wait for them and check their order.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

struct Delivery {
    bool relay; // a relay message; otherwise a callback
    int first;  // slot, or the message's first parameter
    int second; // value, or the message's second parameter
    bool operator==(const Delivery&) const = default;
};

class NotificationRecorder {
  public:
    static NotificationRecorder& instance() {
        static NotificationRecorder recorder;
        return recorder;
    }
    static void __cdecl callback(int slot, int value) { instance().add({false, slot, value}); }

    void add(const Delivery& delivery) {
        {
            std::lock_guard guard(lock_);
            deliveries_.push_back(delivery);
        }
        changed_.notify_all();
    }
    void clear() {
        std::lock_guard guard(lock_);
        deliveries_.clear();
    }
    std::vector<Delivery> snapshot() const {
        std::lock_guard guard(lock_);
        return deliveries_;
    }
    // Waits until at least count deliveries arrived; pumps this thread's window messages while
    // waiting so relay messages to its windows are handled.
    bool waitFor(std::size_t count, DWORD timeoutMs) {
        const ULONGLONG deadline = GetTickCount64() + timeoutMs;
        for (;;) {
            {
                std::unique_lock guard(lock_);
                if (deliveries_.size() >= count) return true;
            }
            if (GetTickCount64() >= deadline) return false;
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
            std::unique_lock guard(lock_);
            changed_.wait_for(guard, std::chrono::milliseconds(10),
                              [&] { return deliveries_.size() >= count; });
        }
    }

  private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Delivery> deliveries_;
};

// A window that records the relay messages it receives.
class RelayWindow {
  public:
    explicit RelayWindow(UINT relayMessage) {
        watchedMessage = relayMessage;
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &RelayWindow::procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PLTestRelayWindow";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, L"PLTestRelayWindow", L"relay", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~RelayWindow() {
        if (window_ != nullptr) DestroyWindow(window_);
    }
    RelayWindow(const RelayWindow&) = delete;
    RelayWindow& operator=(const RelayWindow&) = delete;
    [[nodiscard]] HWND handle() const { return window_; }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM first, LPARAM second) {
        if (message == watchedMessage && message != 0) {
            NotificationRecorder::instance().add(
                {true, static_cast<int>(first), static_cast<int>(second)});
            return 0;
        }
        return DefWindowProcW(window, message, first, second);
    }
    static inline UINT watchedMessage = 0;
    HWND window_ = nullptr;
};
