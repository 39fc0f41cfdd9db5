// The reference server as the real service "Quennalux2" of the prefix, for tests and benchmarks
// that start, stop and disable it as an administrator would (a killed service process is not
// noticed by Wine's service manager, so tests kill console servers instead). Every wait is bounded.
#pragma once

#include <windows.h>

#include <string>

namespace pltest {

// Registers (or reconfigures) the service with PLServer.exe --install and the options.
bool installService(const std::wstring& extra = L"");
void uninstallService();
bool startService();
bool stopService();
[[nodiscard]] DWORD serviceState(); // 0 when it is not registered
// A disabled service cannot be started, not even by the client library's own start path, so a
// stopped server stays away until the test enables it again.
bool setServiceEnabled(bool enabled);
// One line to the running service's control pipe; the reply without '\n', "" when none.
std::string serviceControl(const char* line);

} // namespace pltest
