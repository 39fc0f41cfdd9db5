// Service registration. The binary path quotes this program's full path, so a folder with blanks
// in its name cannot make the manager start something else.
#include "service_install.h"

#include "module_path.h"
#include "pl_wire.h"
#include "reference_server.h"
#include "unique_handle.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace plserver {
namespace {

// Registers and removes the service in the manager's database. installService first tries to
// create the entry and, if it already exists, rewrites its configuration; uninstallService stops a
// running service, waits for it through waitStopped and then deletes it. fail turns the name and
// error of a Windows call into a message and kExitService.
constexpr DWORD kStopWaitMs = 15000;
constexpr DWORD kStopPollMs = 200;
constexpr wchar_t kDisplayName[] = L"Quennalux2 reference server";

int fail(const char* what, DWORD error) noexcept {
    std::fprintf(stderr, "PLServer: %s failed (error %lu)\n", what, error);
    return kExitService;
}

// Waits until the service reports STOPPED; false when it did not within the bound.
bool waitStopped(SC_HANDLE service) noexcept {
    // With a bound of 15000 ms and steps of 200 ms this makes about 75 queries at most. The
    // deadline is checked after the query, so a stop during the last sleep still counts.
    const ULONGLONG deadline = GetTickCount64() + kStopWaitMs;
    for (;;) {
        SERVICE_STATUS status{};
        if (!QueryServiceStatus(service, &status)) return false;
        if (status.dwCurrentState == SERVICE_STOPPED) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(kStopPollMs);
    }
}

} // namespace

int installService(const ServerOptions& options) noexcept {
    std::wstring path;
    if (!modulePath(path)) return fail("GetModuleFileNameW", GetLastError());
    // For C:\My Tools\server.exe this gives "C:\My Tools\server.exe" --service, followed by a
    // blank and the joined options when there are any.
    std::wstring binaryPath = L"\"" + path + L"\" --service";
    const std::wstring rest = joinArguments(options.serviceArguments);
    if (!rest.empty()) binaryPath += L" " + rest;

    plwin::UniqueServiceHandle manager(
        OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
    if (!manager) return fail("OpenSCManagerW", GetLastError());

    plwin::UniqueServiceHandle service(
        CreateServiceW(manager.get(), plwire::kServiceName, kDisplayName, SERVICE_ALL_ACCESS,
                       SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                       binaryPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (service) {
        std::printf("Service %ls installed: %ls\n", plwire::kServiceName, binaryPath.c_str());
        return kExitOk;
    }
    if (GetLastError() != ERROR_SERVICE_EXISTS) return fail("CreateServiceW", GetLastError());

    service.reset(OpenServiceW(manager.get(), plwire::kServiceName, SERVICE_CHANGE_CONFIG));
    if (!service) return fail("OpenServiceW", GetLastError());
    // A null argument here means "leave as it is", so load group, dependencies and account keep
    // their values, while type, start mode, path and display name are set again. A running service
    // picks up the new path at its next start.
    if (!ChangeServiceConfigW(service.get(), SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                              SERVICE_ERROR_NORMAL, binaryPath.c_str(), nullptr, nullptr, nullptr,
                              nullptr, nullptr, kDisplayName)) {
        return fail("ChangeServiceConfigW", GetLastError());
    }
    std::printf("Service %ls reconfigured: %ls\n", plwire::kServiceName, binaryPath.c_str());
    return kExitOk;
}

int uninstallService() noexcept {
    plwin::UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return fail("OpenSCManagerW", GetLastError());
    plwin::UniqueServiceHandle service(OpenServiceW(manager.get(), plwire::kServiceName,
                                                    SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
    if (!service) {
        // Nothing to remove counts as success, so a second uninstall also returns kExitOk.
        if (GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST) {
            std::printf("Service %ls is not installed\n", plwire::kServiceName);
            return kExitOk;
        }
        return fail("OpenServiceW", GetLastError());
    }

    SERVICE_STATUS status{};
    bool stopped = false;
    if (QueryServiceStatus(service.get(), &status) && status.dwCurrentState != SERVICE_STOPPED) {
        // The service may stop by itself between the query and this call; ERROR_SERVICE_NOT_ACTIVE
        // is therefore no failure, and waitStopped checks the state again.
        if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &status) &&
            GetLastError() != ERROR_SERVICE_NOT_ACTIVE) {
            return fail("ControlService(STOP)", GetLastError());
        }
        // Deleting a running service would only mark it for deletion, so the entry is left alone
        // when the stop takes too long.
        if (!waitStopped(service.get())) {
            std::fprintf(stderr, "PLServer: service %ls did not stop within %lu ms\n",
                         plwire::kServiceName, kStopWaitMs);
            return kExitService;
        }
        stopped = true;
    }
    if (!DeleteService(service.get())) return fail("DeleteService", GetLastError());
    std::printf("Service %ls %s\n", plwire::kServiceName,
                stopped ? "stopped and deleted" : "deleted");
    return kExitOk;
}

} // namespace plserver
