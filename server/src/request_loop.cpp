// One thread serves every request, in the order the request event delivers them; clients
// serialise themselves with the request mutex, so the loop never takes it.
#include "request_loop.h"

#include "reference_server.h"
#include "server_runtime.h"

#include <cstdio>

namespace plserver {
namespace {

// How often the loop looks at the stop event while no request comes.
constexpr DWORD kWaitStepMs = 250;

enum class Served : std::uint8_t { kServeOn, kStop, kFailed };

void report(bool verbose, const SeenRequest& seen, const char* outcome, std::int32_t result) {
    if (!verbose) return;
    std::printf("request client=%u command=%u param=%d %s %d\n",
                static_cast<unsigned>(seen.clientNo), static_cast<unsigned>(seen.command),
                static_cast<int>(seen.param), outcome, static_cast<int>(result));
    std::fflush(stdout);
}

Served serveOne(ServerRuntime& runtime) {
    plwire::RequestBlock* block = runtime.objects().block();
    if (block == nullptr) return Served::kFailed;
    const SeenRequest seen{block->clientNo, block->command, block->param};
    const CommandFault fault = runtime.book().noteRequest(seen);

    if (fault.crash) {
        report(runtime.verbose(), seen, "crash", kExitCrash);
        TerminateProcess(GetCurrentProcess(), kExitCrash);
    }
    if (fault.delayed && WaitForSingleObject(runtime.stopEvent(), fault.delayMs) == WAIT_OBJECT_0) {
        return Served::kStop;
    }
    if (fault.silent) {
        report(runtime.verbose(), seen, "silent", 0);
        return Served::kServeOn;
    }

    // A forced result stands for the whole answer: the command itself is not carried out, so a
    // test can have an end or a restart accepted or refused while the server stays as it is.
    const HandledRequest handled = fault.resultForced
                                       ? HandledRequest{fault.result, AfterReply::kServeOn}
                                       : runtime.handler().handle(*block, runtime.book().version());
    if (!fault.untouched) block->result = handled.result;
    SetEvent(runtime.objects().replyEvent());
    report(runtime.verbose(), seen, fault.untouched ? "untouched, would be" : "result",
           handled.result);

    switch (handled.after) {
    case AfterReply::kServeOn:
        return Served::kServeOn;
    case AfterReply::kEndServer:
        return Served::kStop;
    case AfterReply::kRestart:
        if (!runtime.restartObjects()) return Served::kFailed;
        // A stop during the pause leaves the objects closed.
        return runtime.objects().open() ? Served::kServeOn : Served::kStop;
    }
    return Served::kServeOn;
}

} // namespace

int runRequestLoop(ServerRuntime& runtime) noexcept {
    for (;;) {
        const HANDLE waits[] = {runtime.stopEvent(), runtime.objects().requestEvent()};
        const DWORD outcome = WaitForMultipleObjects(2, waits, FALSE, kWaitStepMs);
        if (outcome == WAIT_TIMEOUT) continue;
        if (outcome == WAIT_OBJECT_0) return kExitOk;
        if (outcome != WAIT_OBJECT_0 + 1) {
            std::fprintf(stderr, "PLServer: waiting for requests failed (error %lu)\n",
                         GetLastError());
            return kExitObjects;
        }
        switch (serveOne(runtime)) {
        case Served::kServeOn:
            break;
        case Served::kStop:
            return kExitOk;
        case Served::kFailed:
            return kExitObjects;
        }
    }
}

} // namespace plserver
