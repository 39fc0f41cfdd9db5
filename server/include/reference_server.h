// Constants of the reference server that its peers and the tests need: its own test command, its
// own result codes and its defaults. Free of windows.h so any test or tool can include it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plserver {

// A test command only this server knows: result = param * 31 + clientNo, and every data byte i
// becomes data[i] ^ (clientNo * 7 + 1), so a test can tell whose request was answered.
inline constexpr std::uint32_t kCmdEcho = 100;
inline constexpr std::int32_t kEchoParamFactor = 31;
inline constexpr std::uint8_t echoMask(std::uint32_t clientNo) {
    return static_cast<std::uint8_t>(clientNo * 7 + 1);
}

// Result of any command this server does not handle.
inline constexpr std::int32_t kResultUnknownCommand = 901;
// Handshake results besides a client number: a hello record whose strings are not terminated,
// and a handshake while the client table is full.
inline constexpr std::int32_t kResultBadHello = 902;
inline constexpr std::int32_t kResultTooManyClients = 903;
inline constexpr std::size_t kMaxClients = 64;

inline constexpr std::int32_t kDefaultVersion = 30104;
inline constexpr std::uint32_t kDefaultAreaSize = 1024;
inline constexpr wchar_t kDefaultPipeName[] = L"\\\\.\\pipe\\Quennalux2-control";
// 0: the first client number comes from the time the server starts (see ClientTable).
inline constexpr std::uint32_t kDefaultFirstClient = 0;
// Numbers whose objects still exist (held by clients of an earlier server) are skipped; a
// handshake gives up after this many in a row.
inline constexpr std::uint32_t kMaxNumbersSkipped = 4096;
inline constexpr std::uint32_t kDefaultAliveMs = 100;
inline constexpr std::uint32_t kMinAliveMs = 1;
inline constexpr std::uint32_t kMaxAliveMs = 600000;
inline constexpr std::uint32_t kDefaultDropAfterMs = 15000;

// Only servers create this mutex, and each keeps it for its whole life: unlike the request area,
// which clients keep open after a server dies, it says whether a server is running. Same prefix
// rule as the names of pl_wire.h.
inline constexpr char kInstanceMutexName[] = "Global\\Quennalux2.ServerInstance";

// The value of the settings key (plwire::kSettingsKey) naming the folder of the error-text files
// (PLORIN.TXT, PLORIN_en.TXT); --install sets it to the server's own folder.
inline constexpr wchar_t kLocalValueName[] = L"Local";

// One control line, without its '\n'; longer lines are refused.
inline constexpr std::size_t kMaxControlLineLength = 255;
// The longest reply line, without its '\n': "hello" with the longest user and account fits.
inline constexpr std::size_t kMaxControlReplyLength = 4095;

// Exit codes of PLServer.exe.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;    // bad command line
inline constexpr int kExitObjects = 2;  // could not create the named objects, or another runs
inline constexpr int kExitCrash = 3;    // the "crash" fault: TerminateProcess with this code
inline constexpr int kExitService = 4;  // service manager refused
inline constexpr int kExitControl = 5;  // control pipe could not be made, or a --fault failed
inline constexpr int kExitRegistry = 6; // --install could not set the "Local" value

} // namespace plserver
