// Service control for tests and benchmarks: PLServer.exe --install/--uninstall, and the service
// control manager for starting, stopping, disabling and querying.
#include "service_control.h"

#include "child_process.h"
#include "control_client.h"
#include "pl_wire.h"
#include "reference_server.h"
#include "unique_handle.h"

namespace pltest {
namespace {

// Drives the service by two routes: registering and removing it run PLServer.exe as a child
// process, while starting, stopping, enabling and querying open the service anew for each call and
// release it on return. Start and stop ignore the result of the request and judge by the state
// polled afterwards, so a service already in the wanted state counts as success. The polling
// helper looks every 50 ms and returns the last state it saw, or 0 when the query fails, so
// callers compare its result with the state they wanted.
DWORD waitForServiceState(SC_HANDLE service, DWORD wanted, DWORD ms) {
    SERVICE_STATUS status{};
    for (DWORD waited = 0;; waited += 50) {
        if (!QueryServiceStatus(service, &status)) return 0;
        if (status.dwCurrentState == wanted || waited >= ms) return status.dwCurrentState;
        Sleep(50);
    }
}

plwin::UniqueServiceHandle openService() {
    plwin::UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) return {};
    // The service handle stays valid after the manager handle closes at the end of this function.
    return plwin::UniqueServiceHandle(
        OpenServiceW(manager.get(), plwire::kServiceName, SERVICE_ALL_ACCESS));
}

} // namespace

bool installService(const std::wstring& extra) {
    // A timeout (-1) and a failed launch (-2) both count as not installed.
    return runSibling(L"PLServer.exe", L"--install " + extra, 30000) == 0;
}

void uninstallService() {
    (void)runSibling(L"PLServer.exe", L"--uninstall", 30000);
}

bool startService() {
    plwin::UniqueServiceHandle service = openService();
    if (!service) return false;
    StartServiceW(service.get(), 0, nullptr);
    return waitForServiceState(service.get(), SERVICE_RUNNING, 10000) == SERVICE_RUNNING;
}

bool stopService() {
    plwin::UniqueServiceHandle service = openService();
    if (!service) return false;
    SERVICE_STATUS status{};
    ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
    return waitForServiceState(service.get(), SERVICE_STOPPED, 10000) == SERVICE_STOPPED;
}

bool setServiceEnabled(bool enabled) {
    plwin::UniqueServiceHandle service = openService();
    // Only the start type changes; a service that is already running keeps running.
    return service && ChangeServiceConfigW(service.get(), SERVICE_NO_CHANGE,
                                           enabled ? SERVICE_DEMAND_START : SERVICE_DISABLED,
                                           SERVICE_NO_CHANGE, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr);
}

DWORD serviceState() {
    plwin::UniqueServiceHandle service = openService();
    SERVICE_STATUS status{};
    // 0 can stand for "not there" because the real states begin at SERVICE_STOPPED, which is 1.
    if (!service || !QueryServiceStatus(service.get(), &status)) return 0;
    return status.dwCurrentState;
}

std::string serviceControl(const char* line) {
    char reply[4096] = "";
    // Unlike ServerProcess::control, a reply too long for the buffer also gives "".
    if (plserver::sendControlCommand(plserver::kDefaultPipeName, line, reply, sizeof reply, 5000) !=
        0)
        return "";
    return reply;
}

} // namespace pltest
