// PLServer.exe: the reference server. Picks the mode from the command line; console mode serves
// until "quit", the end-server request, or Ctrl-C / Ctrl-Break.
#include "local_folder.h"
#include "options.h"
#include "reference_server.h"
#include "server_runtime.h"
#include "service_host.h"
#include "service_install.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace {

// Parsed options pick one mode; the other modes return their exit code from the switch in wmain,
// while console mode leaves it for runInConsole. There the runtime lives on the stack, and its
// address is published here because a console control handler gets no context argument and is run
// by Windows on a separate thread. The handler just asks for a stop; serve() then returns on the
// main thread and supplies the exit code. The handler is unregistered and the pointer cleared
// before the runtime is destroyed.
std::atomic<plserver::ServerRuntime*> consoleRuntime{nullptr};

BOOL WINAPI consoleControl(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        if (plserver::ServerRuntime* runtime = consoleRuntime.load()) runtime->requestStop();
        // TRUE keeps the default handler, which would end the process on Ctrl-C, from running,
        // even when the pointer is null.
        return TRUE;
    default:
        return FALSE;
    }
}

int runInConsole(const plserver::ServerOptions& options) {
    plserver::ServerRuntime runtime(options);
    const int started = runtime.start();
    if (started != plserver::kExitOk) return started;
    // Published after start() succeeded and before the handler is registered, so a first Ctrl-C
    // already finds a runtime to stop.
    consoleRuntime.store(&runtime);
    SetConsoleCtrlHandler(consoleControl, TRUE);
    const int exitCode = runtime.serve();
    SetConsoleCtrlHandler(consoleControl, FALSE);
    consoleRuntime.store(nullptr);
    std::printf("PLServer: stopped\n");
    return exitCode;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    plserver::ServerOptions options;
    const wchar_t* badArgument = nullptr;
    if (const char* reason = plserver::parseOptions(argc, argv, options, &badArgument)) {
        if (badArgument != nullptr) {
            std::fprintf(stderr, "PLServer: \"%ls\": %s\n%s", badArgument, reason,
                         plserver::kUsageText);
        } else {
            std::fprintf(stderr, "PLServer: %s\n%s", reason, plserver::kUsageText);
        }
        return plserver::kExitUsage;
    }

    switch (options.mode) {
    case plserver::RunMode::kHelp:
        std::printf("%s", plserver::kUsageText);
        return plserver::kExitOk;
    case plserver::RunMode::kService:
        return plserver::runAsService(options);
    case plserver::RunMode::kInstall: {
        const int installed = plserver::installService(options);
        // The registry is written once the service is installed; the first step to fail gives the
        // exit code.
        return installed == plserver::kExitOk ? plserver::registerLocalFolder() : installed;
    }
    case plserver::RunMode::kUninstall:
        return plserver::uninstallService();
    case plserver::RunMode::kConsole:
        break;
    }
    return runInConsole(options);
}
