// The utility's process-wide state and the routines its parts call on each other: start-up and
// the main routine (util_main.cpp), connection and reconnect (util_connect.cpp), the commands
// (util_commands.cpp), the options file (options_file.cpp) and the trace lines (util_trace.cpp).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// What PLUtil knows of the server's service, for the "start as service" command.
enum class ServiceState : uint8_t {
    kDisabled = 0,   // none registered, or it is running: the command stays greyed
    kRegistered = 1, // registered and not running
    kCheckAgain = 3, // ask the service manager at the next menu update
};

// The client library's texts of result codes: 127 characters and a terminator.
inline constexpr std::size_t kResultTextChars = 128;

// Read and written on the user-interface thread only; the listener thread and the service
// question's thread read only frame.
struct UtilState {
    ServiceState serviceInstalled = ServiceState::kDisabled; // kCheckAgain: registered at start
    ServiceState serviceState = ServiceState::kDisabled;
    bool topmost = false;
    UINT_PTR reconnectTimer = 0;
    UINT relayMsg = 0;
    HWND frame = nullptr; // the main window, set before the first connect (read by the listener)
    bool stoppedByUser = false;      // the user ended the server: its loss starts no reconnecting
    bool serviceAnswerTaken = false; // the service question's answer has been applied
    bool serviceMissing = false;     // the answer: no service registered at start
    // What the status bar tells the user (util_status.cpp).
    bool connected = false;
    bool versionKnown = false; // serverVersion was asked of the server of this connection
    int32_t serverVersion = 0;
    uint32_t reconnectAttempts = 0; // failed attempts since the reconnect timer started
    bool refreshDone = false;
    int32_t refreshResult = 0;
    wchar_t refreshResultText[kResultTextChars] = L""; // the library's text for refreshResult
    SYSTEMTIME refreshTime{};                          // local time
    wchar_t title[64] = L"PLUtil";
};
UtilState& utilState() noexcept;

// The main frame's window, or null before it exists.
[[nodiscard]] HWND mainWindow() noexcept;

// Formats with printf's rules into 512 bytes and sends the line to the trace console.
void utilTrace(const char* format, ...) noexcept __attribute__((format(gnu_printf, 1, 2)));

// Applies the answer of the service question once it has come, waiting for it within the
// question's time limit: a registered service sets serviceInstalled and makes the next menu
// update check it; a missing one is told in the state line.
void takeServiceAnswer() noexcept;
// The service question has been answered: posted by the question's thread to the main window,
// which takes the answer at once, so that the state line can tell a missing service.
inline constexpr UINT kServiceAnsweredMessage = WM_APP + 0x21;

// Reads "plutil.txt" (or its language variant) beside the program into the text table.
void readOptionsFile() noexcept;

// Connection: PL_Init with the notification callback, then the main window for relay messages.
[[nodiscard]] int32_t connectServer() noexcept;
void onNotification(int slot, int value);
LRESULT onRelayMessage(struct ScreenWindow* screen, UINT message, WPARAM first, LPARAM second);
// The loss the library reported, posted by onNotification to the user-interface thread.
inline constexpr UINT kServerLostMessage = WM_APP + 0x20;
LRESULT onServerLost(struct ScreenWindow* screen, UINT message, WPARAM first, LPARAM second);
void startReconnectTimer() noexcept;
// One reconnect attempt while the timer runs (from the main routine's event handler).
void reconnectStep() noexcept;

// The state line in the status bar's pane: composed for the framework's status text of id 0 and
// shown again whenever a part of it changes.
void stateLine(wchar_t* out, std::size_t capacity) noexcept;
void showState() noexcept;
void noteConnection(int32_t result) noexcept; // a connect attempt's result (0 connected)
void noteLoss() noexcept;
void noteRefresh(int32_t result) noexcept;

// Commands of the menu and the keys.
void checkService() noexcept;
void refresh() noexcept;
void stopServer() noexcept;
void startAsService() noexcept;
void toggleTopmost() noexcept;
void toggleSystemFont() noexcept;
void runAccountDialog() noexcept;
void runAboutDialog() noexcept;
