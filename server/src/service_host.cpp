// The service side: the dispatcher, the service main and the control handler. The manager gives
// ServiceMain no way to carry our options, so they wait in a file-level pointer for it.
#include "service_host.h"

#include "pl_wire.h"
#include "reference_server.h"
#include "server_runtime.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>

namespace plserver {
namespace {

// Runs one ServerRuntime under the service control manager. runAsService blocks in the dispatcher,
// which calls serviceMain on a thread of its own; that builds the runtime from serviceOptions,
// starts it, serves and records the exit code. controlHandler runs on the dispatcher's thread and
// reaches the runtime through liveRuntime, which is set only around serve().
constexpr DWORD kStartWaitHintMs = 5000;
constexpr DWORD kStopWaitHintMs = 5000;

const ServerOptions* serviceOptions = nullptr;
SERVICE_STATUS_HANDLE statusHandle = nullptr;
std::atomic<ServerRuntime*> liveRuntime{nullptr};
int serviceExitCode = kExitOk;

void reportStatus(DWORD state, DWORD exitCode, DWORD waitHintMs) noexcept {
    static DWORD checkPoint = 1;
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    // Stop and shutdown are accepted only in SERVICE_RUNNING, so no stop is sent while start() is
    // still at work and liveRuntime is null.
    status.dwControlsAccepted =
        state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    if (exitCode != 0) {
        status.dwWin32ExitCode = ERROR_SERVICE_SPECIFIC_ERROR;
        status.dwServiceSpecificExitCode = exitCode;
    }
    const bool settled = state == SERVICE_RUNNING || state == SERVICE_STOPPED;
    // A pending state takes the next number, a settled one reports 0: a normal run with one stop
    // gives 1 for the start, 0 for running, 2 from the handler and 3 after serve() returns.
    status.dwCheckPoint = settled ? 0 : checkPoint++;
    status.dwWaitHint = settled ? 0 : waitHintMs;
    SetServiceStatus(statusHandle, &status);
}

DWORD WINAPI controlHandler(DWORD control, DWORD, void*, void*) {
    switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
        reportStatus(SERVICE_STOP_PENDING, 0, kStopWaitHintMs);
        // Only signals: serve() then returns on the service thread and closes everything there, so
        // the handler is not held up.
        if (ServerRuntime* runtime = liveRuntime.load()) runtime->requestStop();
        return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
        return NO_ERROR;
    default:
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

void WINAPI serviceMain(DWORD, wchar_t**) {
    statusHandle = RegisterServiceCtrlHandlerExW(plwire::kServiceName, controlHandler, nullptr);
    if (statusHandle == nullptr) {
        serviceExitCode = kExitService;
        return;
    }
    reportStatus(SERVICE_START_PENDING, 0, kStartWaitHintMs);

    ServerRuntime runtime(*serviceOptions);
    int exitCode = runtime.start();
    if (exitCode == kExitOk) {
        liveRuntime.store(&runtime);
        reportStatus(SERVICE_RUNNING, 0, 0);
        exitCode = runtime.serve();
        reportStatus(SERVICE_STOP_PENDING, 0, kStopWaitHintMs);
        liveRuntime.store(nullptr);
    }
    // Closes everything before SERVICE_STOPPED is reported, as the destructor may run too late;
    // after serve() this is a repeat, which shutdown() allows.
    runtime.shutdown();
    serviceExitCode = exitCode;
    // After SERVICE_STOPPED the manager may end the process at any moment: nothing follows.
    reportStatus(SERVICE_STOPPED, static_cast<DWORD>(exitCode), 0);
}

} // namespace

int runAsService(const ServerOptions& options) noexcept {
    // A bare pointer is enough, because the dispatcher call below returns only after the service
    // has stopped.
    serviceOptions = &options;
    // The table wants a writable name.
    wchar_t serviceName[std::size(plwire::kServiceName)];
    std::copy(std::begin(plwire::kServiceName), std::end(plwire::kServiceName), serviceName);
    const SERVICE_TABLE_ENTRYW table[] = {{serviceName, serviceMain}, {nullptr, nullptr}};
    if (!StartServiceCtrlDispatcherW(table)) {
        const DWORD error = GetLastError();
        std::fprintf(stderr,
                     "PLServer: --service works only when started by the service "
                     "control manager (error %lu)\n",
                     error);
        return kExitService;
    }
    return serviceExitCode;
}

} // namespace plserver
