// Life cycle of one server: start-up in a fixed order (instance mutex, objects, serverUp, alive
// ticker, channel, start-up faults), the restart pause, and an orderly stop that clears alive and
// serverUp before anything closes.
#include "server_runtime.h"

#include "control_actions.h"
#include "reference_server.h"
#include "request_loop.h"

#include <cstdio>

namespace plserver {
namespace {

// Long enough for clients to notice serverUp == 0 and let go of the old objects.
constexpr DWORD kRestartPauseMs = 300;

ClientSettings clientSettings(const ServerOptions& options) noexcept {
    ClientSettings settings;
    settings.localNames = options.localNames;
    settings.verbose = options.verbose;
    settings.firstClient = options.firstClient;
    settings.level = options.level;
    settings.traceLevel = options.clientTrace;
    settings.dropAfterMs = options.dropAfterMs;
    settings.reuseNumbersForTests = options.reuseClientNumbersForTests;
    return settings;
}

} // namespace

ServerRuntime::ServerRuntime(const ServerOptions& options)
    : options_(options), stopEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      book_(options.version), clients_(clientSettings(options)), handler_(clients_),
      mutexFaults_(stopEvent_.get()) {}

const char* ServerRuntime::mutexName() const noexcept {
    return ServerObjects::name(plwire::kRequestMutexName, options_.localNames);
}

DWORD ServerRuntime::createObjects() noexcept {
    std::lock_guard guard(objectsLock_);
    const DWORD error = objects_.create(options_.localNames, options_.areaSize);
    if (error == 0) objects_.block()->serverUp = heldDown_ ? 0 : 1;
    return error;
}

void ServerRuntime::closeObjects() noexcept {
    clients_.closeAll();
    std::lock_guard guard(objectsLock_);
    objects_.close();
}

int ServerRuntime::start() {
    if (!stopEvent_) {
        std::fprintf(stderr, "PLServer: no stop event (error %lu)\n", GetLastError());
        return kExitObjects;
    }
    if (const DWORD error = instance_.acquire(options_.localNames)) {
        if (error == ERROR_ALREADY_EXISTS) {
            std::fprintf(stderr, "PLServer: another server is running\n");
        } else {
            std::fprintf(stderr, "PLServer: cannot create %s (error %lu)\n",
                         InstanceMutex::name(options_.localNames), error);
        }
        return kExitObjects;
    }
    if (const DWORD error = createObjects()) {
        std::fprintf(stderr, "PLServer: cannot create %s (error %lu)\n", objects_.failedObject(),
                     error);
        shutdown();
        return kExitObjects;
    }
    // Before the --fault lines, so an "alive-rate" among them is not overwritten.
    if (!aliveTicker_.start(stopEvent_.get(), clients_, options_.aliveMs,
                            [this]() { assertServerUp(); })) {
        std::fprintf(stderr, "PLServer: cannot start the alive ticker (error %lu)\n",
                     GetLastError());
        shutdown();
        return kExitObjects;
    }

    const DWORD error = channel_.open(
        options_.pipeName, [this](std::string_view line) { return runControlLine(line, *this); },
        [this]() { requestStop(); });
    if (error != 0) {
        std::fprintf(stderr, "PLServer: cannot open control pipe %ls (error %lu%s)\n",
                     options_.pipeName.c_str(), error,
                     error == ERROR_ACCESS_DENIED || error == ERROR_PIPE_BUSY
                         ? ": another server uses it"
                         : "");
        shutdown();
        return kExitControl;
    }

    for (const std::string& fault : options_.faults) {
        const ControlReply reply = runControlLine(fault, *this);
        if (reply.text.rfind("OK", 0) != 0) {
            std::fprintf(stderr, "PLServer: --fault \"%s\": %s\n", fault.c_str(),
                         reply.text.c_str());
            shutdown();
            return kExitControl;
        }
        if (reply.stopAfterReply) requestStop();
    }

    std::printf("PLServer: serving on %s, control pipe %ls\n",
                ServerObjects::name(plwire::kRequestAreaName, options_.localNames),
                options_.pipeName.c_str());
    std::fflush(stdout);
    return kExitOk;
}

int ServerRuntime::serve() {
    const int exitCode = runRequestLoop(*this);
    requestStop();
    shutdown();
    return exitCode;
}

void ServerRuntime::requestStop() noexcept {
    if (stopEvent_) SetEvent(stopEvent_.get());
}

void ServerRuntime::shutdown() noexcept {
    requestStop();
    channel_.close();
    mutexFaults_.joinAll();
    aliveTicker_.join();
    closeObjects();
    instance_.release();
}

bool ServerRuntime::restartObjects() noexcept {
    closeObjects();
    if (WaitForSingleObject(stopEvent_.get(), kRestartPauseMs) == WAIT_OBJECT_0) return true;
    // Clients that still hold the old objects keep them alive; taking them over is right here.
    if (const DWORD error = createObjects()) {
        std::fprintf(stderr, "PLServer: restart cannot create %s (error %lu)\n",
                     objects_.failedObject(), error);
        return false;
    }
    return true;
}

bool ServerRuntime::setServerUp(std::uint32_t value) noexcept {
    std::lock_guard guard(objectsLock_);
    if (!objects_.open()) return false;
    heldDown_ = value == 0;
    objects_.block()->serverUp = value;
    return true;
}

// A client that declares the server lost writes 0 here, and so may a client of an earlier server
// that died while this one took its objects over. Left at 0 the word would shut every process
// out of a server that serves, so it is written again on every alive step.
void ServerRuntime::assertServerUp() noexcept {
    std::lock_guard guard(objectsLock_);
    if (objects_.open()) objects_.block()->serverUp = heldDown_ ? 0 : 1;
}

} // namespace plserver
