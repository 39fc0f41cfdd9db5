// Wire layouts and object names shared by the client library and the reference server.
// Every record here lives in shared memory between processes: fixed widths, little-endian,
// offsets pinned by static_assert so a change that breaks a peer does not compile.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plwire {

// Names of the server's kernel objects, with the global prefix. A client that finds them only
// without the prefix drops the first kGlobalPrefixLength characters of every name.
inline constexpr char kRequestAreaName[] = "Global\\PellorinCommF2";
inline constexpr char kRequestEventName[] = "Global\\PellorinEvReq2";
inline constexpr char kReplyEventName[] = "Global\\PellorinEvEnd2";
inline constexpr char kRequestMutexName[] = "Global\\MutexPlorinDll2";
inline constexpr char kClientEventFormat[] = "Global\\PL_SEvent%08X2";
inline constexpr char kNotificationAreaFormat[] = "Global\\PL_SError%08X2";
inline constexpr std::size_t kGlobalPrefixLength = 7;
// "Global\PL_SError" + 8 hex digits + "2" + terminator.
inline constexpr std::size_t kObjectNameCapacity = 32;

inline constexpr wchar_t kServiceName[] = L"Quennalux2";
// The server's settings ("Local", "Server", "protocol" and the values applications read):
// HKEY_LOCAL_MACHINE\kSettingsKey in the 32-bit view of the registry, whatever the architecture of
// the process (plwin::openMachineSettings).
inline constexpr wchar_t kSettingsKey[] = L"Software\\Torvane\\Pellorin2";
// The user's stored account, written by the utility and sent by the library in its hello:
// HKEY_CURRENT_USER\kAccountKey, value kAccountValueName, protected for the user.
inline constexpr const wchar_t* kAccountKey = kSettingsKey;
inline constexpr wchar_t kAccountValueName[] = L"USER";
inline constexpr char kRelayMessageName[] = "PlorCommunication2";

inline constexpr std::uint32_t kInterfaceLevel = 3;

enum Command : std::uint32_t {
    kCmdHandshake = 0,
    kCmdDisconnect = 1,
    kCmdRefresh = 4,
    kCmdRelayWindow = 5,
    kCmdServerVersion = 11,
    kCmdEndServer = 12,
    kCmdRestart = 13,
};

// Hello record: travels in the request block's data with the handshake, in both directions.
struct HelloRecord {
    std::uint32_t level;     // 0 on the way in; the server's interface level on the way back
    std::uint32_t sessionId; // Windows session of the calling process
    char userName[260];      // ANSI, zero-terminated
    char account[512];       // two zero-terminated UTF-8 strings: account name, password digest
};
static_assert(offsetof(HelloRecord, level) == 0);
static_assert(offsetof(HelloRecord, sessionId) == 4);
static_assert(offsetof(HelloRecord, userName) == 8);
static_assert(offsetof(HelloRecord, account) == 268);
static_assert(sizeof(HelloRecord) == 780);

inline constexpr std::size_t kRequestDataSize = sizeof(HelloRecord); // the largest datum

// Request block: the content of the shared request area.
struct RequestBlock {
    std::uint32_t serverUp; // not 0 while the server serves; a client clears it on server loss
    std::uint32_t clientNo; // 0 before and during the handshake
    std::uint32_t command;
    std::int32_t param;
    std::int32_t result; // the client writes 0, the server its result
    std::uint8_t data[kRequestDataSize];
};
static_assert(offsetof(RequestBlock, serverUp) == 0);
static_assert(offsetof(RequestBlock, clientNo) == 4);
static_assert(offsetof(RequestBlock, command) == 8);
static_assert(offsetof(RequestBlock, param) == 12);
static_assert(offsetof(RequestBlock, result) == 16);
static_assert(offsetof(RequestBlock, data) == 20);
static_assert(sizeof(RequestBlock) == 800);

inline constexpr std::size_t kRequestAreaMinSize = sizeof(RequestBlock);

inline constexpr std::size_t kNotificationSlots = 256;

// Notification block: the content of one client's notification area.
struct NotificationBlock {
    std::uint32_t alive;           // changes while the server runs; 0 when it has gone
    std::uint32_t heartbeat;       // counted up by the client's listener
    std::uint8_t clientTraceLevel; // trace level the server wants for this client
    std::uint8_t reserved;
    std::uint16_t relayWord;                // second value of a pending relay message
    std::int32_t relayValue;                // 0 = none pending; -1 stands for the value 0
    std::int32_t slots[kNotificationSlots]; // entry i pending for slot i + 1; 1 stands for 0
};
static_assert(offsetof(NotificationBlock, alive) == 0);
static_assert(offsetof(NotificationBlock, heartbeat) == 4);
static_assert(offsetof(NotificationBlock, clientTraceLevel) == 8);
static_assert(offsetof(NotificationBlock, reserved) == 9);
static_assert(offsetof(NotificationBlock, relayWord) == 10);
static_assert(offsetof(NotificationBlock, relayValue) == 12);
static_assert(offsetof(NotificationBlock, slots) == 16);
static_assert(sizeof(NotificationBlock) == 1040);

inline constexpr std::size_t kNotificationAreaMinSize = sizeof(NotificationBlock);

} // namespace plwire
