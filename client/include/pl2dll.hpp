// pl2dll.hpp: a header-only C++ layer (C++17 or later) over the C exports of pl2dll.h, and nothing
// else: a connection that connects when it is made and disconnects when it goes, results that
// carry their code and its text, the notification callback as any callable, UTF-8 and UTF-16
// strings.
//
//     pl2dll::Connection server([](int slot, int value) { ... });  // PL_Init
//     if (!server.connectResult().ok()) show(server.connectResult().text());
//     pl2dll::Result refreshed = server.refresh();                  // code() and text()
//                                                                   // ~Connection: PL_UnInit
//
// Threads: the handler given to the connection runs on the library's listener thread, never on
// the thread that made the connection: slot 1..256 with the value the server posted, or slot 0
// with PL_ERR_NOT_REACHABLE when the server has been lost. Guard what it shares with your other
// threads, and do not destroy the connection from inside it (disconnecting waits for that thread).
// Relay messages (setRelayWindow) arrive on the thread that owns the window, as with the C calls.
//
// One connection per process: PL2DLL keeps a single connection and a single callback for the
// whole process. Keep one Connection at a time; a second one would share the first one's
// connection, replace its handler, and the first of them to go would disconnect both.
//
// Exceptions: nothing thrown ever crosses into the DLL. An exception that escapes your handler is
// caught and dropped on the listener thread (the notification counts as delivered), so a handler
// that must not lose one catches its own. This header's own code throws nothing but
// std::bad_alloc, when memory for a string or for the handler runs out, and only on the thread
// that called it; every failure of the library comes back as a code.
#ifndef PL2DLL_HPP
#define PL2DLL_HPP

#include "pl2dll.h"

#include <climits>
#include <cstddef>
#include <cwchar>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pl2dll {

namespace detail {

inline std::string toUtf8(std::wstring_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int length = static_cast<int>(text.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), size, nullptr, nullptr);
    return result;
}

// Empty when the text is not valid UTF-8.
inline std::optional<std::wstring> fromUtf8(std::string_view text) {
    if (text.empty()) return std::wstring();
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int length = static_cast<int>(text.size());
    const int size =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (size <= 0) return std::nullopt;
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, result.data(), size);
    return result;
}

} // namespace detail

// The text of a result code in the user's language (PL_GetErrStrW): "OK" for 0, the line of the
// server's error-text file, or "PLERR <code>". No server contact.
inline std::wstring errorTextW(int code) {
    wchar_t text[128] = {};
    PL_GetErrStrW(code, text);
    text[127] = L'\0';
    return std::wstring(text);
}

// The same text in UTF-8.
inline std::string errorText(int code) {
    return detail::toUtf8(errorTextW(code));
}

// A request's result: the code the C call returned, and its text on demand.
class Result {
  public:
    constexpr explicit Result(int code) noexcept : code_(code) {}

    [[nodiscard]] constexpr int code() const noexcept { return code_; }
    // 0, the code of success ("OK"); positive codes are the server's own answers.
    [[nodiscard]] constexpr bool ok() const noexcept { return code_ == 0; }
    // One of the library's own failures (PL_ERR_...): the server was not reached, did not reply
    // or did not fit.
    [[nodiscard]] constexpr bool libraryError() const noexcept { return code_ < 0; }
    // The code's text in the user's language, UTF-8 and UTF-16.
    [[nodiscard]] std::string text() const { return errorText(code_); }
    [[nodiscard]] std::wstring wideText() const { return errorTextW(code_); }

  private:
    int code_;
};

// A value under the server's registry key (PL_GetRegKeysW), a line feed for each "\n" in it; empty
// when it is missing or cannot be read as text. No server contact.
inline std::optional<std::wstring> registryValue(std::wstring_view name) {
    const std::wstring terminatedName(name);
    // The library reports a value that does not fit like a missing one: try larger buffers.
    for (const unsigned long capacity : {512ul, 65536ul, 1048576ul}) {
        std::wstring buffer(capacity, L'\0');
        PL_RegEntryW entry{terminatedName.c_str(), buffer.data(), capacity};
        PL_GetRegKeysW(&entry, 1);
        if (entry.size != 0 && entry.size <= capacity)
            return std::wstring(buffer.data(), std::wcslen(buffer.data()));
    }
    return std::nullopt;
}

// The same with the name and the value in UTF-8.
inline std::optional<std::string> registryValue(std::string_view utf8Name) {
    const std::optional<std::wstring> name = detail::fromUtf8(utf8Name);
    if (!name) return std::nullopt;
    const std::optional<std::wstring> value = registryValue(std::wstring_view(*name));
    if (!value) return std::nullopt;
    return detail::toUtf8(*value);
}

// The library's interface level (PL_AssertVersion001), PL_INTERFACE_LEVEL when the DLL matches
// this header.
inline int interfaceLevel() noexcept {
    return PL_AssertVersion001();
}

// The identifier of the registered relay message PL_RELAY_MESSAGE_NAME (PL_DumpMessage).
inline unsigned relayMessage() noexcept {
    return PL_DumpMessage();
}

// What the listener thread calls: slot and value of one notification.
using NotificationHandler = std::function<void(int slot, int value)>;

namespace detail {

// The one handler of the process that the C callback forwards to. The listener thread takes its
// own reference under the lock and calls it outside, so replacing the handler never waits for a
// call in progress and never frees one that is running.
struct HandlerSlot {
    std::mutex lock;
    std::shared_ptr<const NotificationHandler> handler;
};

inline HandlerSlot& handlerSlot() noexcept {
    static HandlerSlot slot;
    return slot;
}

inline void __cdecl forwardNotification(int slot, int value) noexcept {
    std::shared_ptr<const NotificationHandler> handler;
    {
        std::lock_guard<std::mutex> guard(handlerSlot().lock);
        handler = handlerSlot().handler;
    }
    if (!handler) return;
    try {
        (*handler)(slot, value);
    } catch (...) {
        // Nothing may unwind into the library's thread.
    }
}

inline void installHandler(std::shared_ptr<const NotificationHandler> handler) noexcept {
    std::lock_guard<std::mutex> guard(handlerSlot().lock);
    handlerSlot().handler = std::move(handler);
}

// Clears the slot only while it still holds this handler (a later connection may have replaced
// it).
inline void removeHandler(const std::shared_ptr<const NotificationHandler>& handler) noexcept {
    std::lock_guard<std::mutex> guard(handlerSlot().lock);
    if (handlerSlot().handler == handler) handlerSlot().handler.reset();
}

} // namespace detail

// The process's connection to the server: PL_Init when made, PL_UnInit when it goes.
class Connection {
  public:
    // Connects (starting the server's service when needed), with a handler for the server's
    // notifications; without one the library drops them. Whether it worked: connectResult().
    explicit Connection(NotificationHandler handler = {})
        : handler_(handler ? std::make_shared<const NotificationHandler>(std::move(handler))
                           : nullptr) {
        connectResult_ = reconnect();
    }
    ~Connection() { close(); }

    Connection(Connection&& other) noexcept
        : handler_(std::move(other.handler_)), connectResult_(other.connectResult_),
          connected_(std::exchange(other.connected_, false)) {}
    // A connected source carries the process's one connection, the very one this object may
    // hold too: it survives, and only this object's handler goes. A source without a connection
    // leaves none, so this one's ends.
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            if (!other.connected_) {
                close();
            } else if (handler_) {
                detail::removeHandler(handler_);
            }
            handler_ = std::move(other.handler_);
            connectResult_ = other.connectResult_;
            connected_ = std::exchange(other.connected_, false);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The result of connecting: 0 when connected, else a negative code (PL_ERR_...).
    [[nodiscard]] Result connectResult() const noexcept { return connectResult_; }
    // Connected and not yet disconnected. A server loss does not change it: the handler hears of
    // it (slot 0), and reconnect() connects anew.
    [[nodiscard]] bool connected() const noexcept { return connected_; }

    // PL_Init again with this connection's handler: reconnects after a server loss; 0 also when
    // still connected.
    Result reconnect() noexcept {
        if (handler_) detail::installHandler(handler_);
        const Result result(PL_Init(handler_ ? &detail::forwardNotification : nullptr));
        connected_ = connected_ || result.ok();
        return result;
    }
    // Disconnects now (PL_UnInit): the server's answer, or PL_ERR_NOT_CONNECTED. The handler is
    // not called any more once this returns.
    Result disconnect() noexcept {
        const Result result(connected_ ? PL_UnInit() : PL_ERR_NOT_CONNECTED);
        connected_ = false;
        if (handler_) detail::removeHandler(handler_);
        return result;
    }

    // Requests. They need the server's objects, not a successful connect: without one they are
    // sent as client 0.
    Result refresh() noexcept { return Result(PL_Refresh()); }
    // code() is the server's version number when it is not libraryError().
    Result serverVersion() noexcept { return Result(PL_GetSvrVersion()); }
    // The window that receives relay messages (relayMessage()), or nullptr for none.
    Result setRelayWindow(HWND window) noexcept { return Result(PL_SetDumpWnd(window)); }
    // Whether the server accepted to end / to restart; the library gives no code for these.
    bool endServer() noexcept { return PL_EndServer() == 1; }
    bool restart() noexcept { return PL_Restart() == 1; }

  private:
    void close() noexcept {
        if (connected_) {
            disconnect();
        } else if (handler_) {
            detail::removeHandler(handler_);
        }
    }

    std::shared_ptr<const NotificationHandler> handler_;
    Result connectResult_{PL_ERR_NOT_CONNECTED};
    bool connected_ = false;
};

} // namespace pl2dll

#endif // PL2DLL_HPP
