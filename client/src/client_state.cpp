// Storage of the process-wide client state; zero at load apart from the fixed texts.
#include "client_state.h"

namespace pl2 {

ClientState state;
std::uint8_t noGlobalPrefix = 0;
std::atomic<std::uint8_t> traceLevel{0};
HMODULE hModule = nullptr;
char moduleFileName[kModuleFileNameCapacity] = {};
SRWLOCK stateLock = SRWLOCK_INIT;

} // namespace pl2
