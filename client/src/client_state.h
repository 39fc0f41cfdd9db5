// The client library's one process-wide state record and the few values that live beside it.
// Every other part of the library reads and writes these; none keeps state of its own.
#pragma once

#include "unique_handle.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace pl2 {

using NotifyCallback = void(__cdecl*)(std::int32_t slot, std::int32_t value);

enum ListenerState : std::uint8_t {
    kListenerStopped = 0, // not running or asked to stop
    kListenerRunning = 1,
    kServerLost = 2,
};

struct ClientState {
    // Fixed texts of the library.
    const wchar_t* const localValueName = L"Local";
    const char* const protocolValueName = "protocol";
    const char* const serverStartWord = "ServerStart";
    const char* const noNotificationMapText = "no AppError-Map!";
    const char* const threadErrorText = "DLL:Thread Error!";
    const char* const threadEndedText = "DLL:Thread ended ";
    const char* const clientEventWord = "szhAppEvent";
    const char* const notificationAreaWord = "szhAppError";
    const char* const errorTextFileName = "PLORIN.TXT";

    // The callback, the relay window and its message live in the published delivery record
    // (subscription.h), so that the listener takes them in one step.
    // The handles keep the names this record has always given them; everywhere else in the
    // library each object has one plain name: hCommMap is the request area, hEvReq and hEvEnd
    // the request and reply events, hAppEvent the client event, hAppError the notification area
    // (plwire::kNotificationAreaFormat names it, Requester and the listener hold copies of it
    // as notificationArea).
    plwin::UniqueHandle hCommMap;
    plwin::UniqueHandle hEvReq;
    plwin::UniqueHandle hEvEnd;
    // clientNo, hAppEvent, hAppError and hListener are read and written under stateLock.
    std::uint32_t clientNo = 0;
    plwin::UniqueHandle hAppEvent;
    plwin::UniqueHandle hAppError;
    plwin::UniqueHandle hListener;
    // Written by the listener and by the calling threads without a lock: single-byte atomics.
    std::atomic<std::uint8_t> listenerState{kListenerStopped};
    // Server losses this process's listener has detected so far; it only grows, so a wait that
    // began before a loss sees it whatever a reconnect has done to listenerState meanwhile.
    std::atomic<std::uint32_t> lossCount{0};
};

inline constexpr std::size_t kModuleFileNameCapacity = 298;

extern ClientState state;
// 1 when the server's objects were found only without the global prefix.
extern std::uint8_t noGlobalPrefix;
// 0 = trace output off.
extern std::atomic<std::uint8_t> traceLevel;
extern HMODULE hModule;
extern char moduleFileName[kModuleFileNameCapacity];
// Guards the connection's fields of the state record for a copy or an update; never held across a
// wait for the server or for another thread.
extern SRWLOCK stateLock;

} // namespace pl2
