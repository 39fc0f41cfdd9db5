// Round trip of one request through PL2DLL against the reference server, next to two floors
// measured in the same run: the same system calls written inline, and a bare event ping-pong
// between two processes. Also requests per second with 1 and 4 client processes.
#include "child_process.h"
#include "pl2dll.h"
#include "pl_wire.h"
#include "server_process.h"
#include "unique_handle.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRoundTrips = 3000;
constexpr int kLoadRequests = 3000;
// The parent and the copies of this program it starts meet through these names. The parent creates
// each event before starting the copy, because the copy only opens it by name and exits with 1 if
// it does not exist yet.
constexpr char kPingName[] = "PLBenchPing";
constexpr char kPongName[] = "PLBenchPong";
constexpr char kGoName[] = "PLBenchGo";

double nowUs() {
    static const double kTicksPerUs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1e6;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / kTicksPerUs;
}

// Calls body 200 times untimed, then 3000 times with a clock reading on either side, so a sample
// includes the cost of reading the clock. nth_element puts just index 1500 in its sorted place,
// the upper of the two middle values, without a full sort. What body returns is dropped.
template <typename Body> double medianUs(Body body) {
    std::vector<double> samples(kRoundTrips);
    for (int i = 0; i < 200; ++i) body(); // warm-up
    for (double& sample : samples) {
        const double start = nowUs();
        body();
        sample = nowUs() - start;
    }
    std::nth_element(samples.begin(), samples.begin() + kRoundTrips / 2, samples.end());
    return samples[kRoundTrips / 2];
}

// The request exchange with nothing around it: the floor the protocol allows.
class InlineRefresh {
  public:
    // Opens objects that must already exist, so the server has to be running before an instance is
    // constructed.
    InlineRefresh()
        : area_(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, plwire::kRequestAreaName)),
          request_(OpenEventA(EVENT_ALL_ACCESS, FALSE, plwire::kRequestEventName)),
          reply_(OpenEventA(EVENT_ALL_ACCESS, FALSE, plwire::kReplyEventName)) {}

    // Maps the area twice: first to look at serverUp, giving -102 without sending a request when
    // it is zero or the mapping fails, then for the exchange itself. The area and event handles
    // last as long as the object, while the mutex is opened and closed in every call.
    int operator()() const {
        void* up = MapViewOfFile(area_.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0);
        const bool serverUp = up != nullptr && static_cast<plwire::RequestBlock*>(up)->serverUp;
        UnmapViewOfFile(up);
        if (!serverUp) return -102;
        HANDLE mutex =
            OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, plwire::kRequestMutexName);
        // All clients share one block and one pair of events, so the mutex is held from the first
        // write until the result has been read. Released sooner, another client could overwrite
        // the result.
        WaitForSingleObject(mutex, 10000);
        auto* block = static_cast<plwire::RequestBlock*>(
            MapViewOfFile(area_.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
        MEMORY_BASIC_INFORMATION info;
        // Nothing reads info; the call counts only through the time it adds to the cycle.
        VirtualQuery(block, &info, sizeof info);
        block->result = 0;
        block->clientNo = 0;
        block->command = plwire::kCmdRefresh;
        block->param = 0;
        // The reset comes before the request is signalled: a leftover reply would end the wait at
        // once, and a reset placed after SetEvent could wipe out the real answer. The fields above
        // are filled first because the server may read them as soon as it wakes.
        ResetEvent(reply_.get());
        SetEvent(request_.get());
        WaitForSingleObject(reply_.get(), 1000);
        const int result = block->result;
        UnmapViewOfFile(block);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
        return result;
    }

  private:
    plwin::UniqueHandle area_, request_, reply_;
};

plwin::UniqueHandle spawnSelf(const std::wstring& arguments) {
    return pltest::startSibling(L"roundtrip_bench.exe", arguments).process;
}

// Five seconds without a ping end the loop, so the parent needs no stop signal.
int runPong() {
    plwin::UniqueHandle ping(OpenEventA(EVENT_ALL_ACCESS, FALSE, kPingName));
    plwin::UniqueHandle pong(OpenEventA(EVENT_ALL_ACCESS, FALSE, kPongName));
    if (!ping || !pong) return 1;
    while (WaitForSingleObject(ping.get(), 5000) == WAIT_OBJECT_0) SetEvent(pong.get());
    return 0;
}

// Both events reset themselves, so one signal releases one wait. A ping sent before the child has
// opened its handle stays set until the child takes it, which puts the child's start-up into the
// untimed warm-up.
double eventPingPongUs() {
    plwin::UniqueHandle ping(CreateEventA(nullptr, FALSE, FALSE, kPingName));
    plwin::UniqueHandle pong(CreateEventA(nullptr, FALSE, FALSE, kPongName));
    plwin::UniqueHandle child = spawnSelf(L"--pong");
    const double median = medianUs([&] {
        SetEvent(ping.get());
        WaitForSingleObject(pong.get(), 5000);
    });
    WaitForSingleObject(child.get(), 10000); // ends on its own once pings stop
    return median;
}

// Exits with 0 only if all 3000 requests returned 0, which is how the parent learns of a failed
// request.
int runLoad() {
    plwin::UniqueHandle go(OpenEventA(SYNCHRONIZE, FALSE, kGoName));
    if (!go || WaitForSingleObject(go.get(), 30000) != WAIT_OBJECT_0) return 1;
    int failures = 0;
    for (int i = 0; i < kLoadRequests; ++i) failures += PL_Refresh() != 0;
    return failures == 0 ? 0 : 1;
}

double requestsPerSecond(int processes) {
    // Manual reset, so a single SetEvent releases all children, including one that reaches its
    // wait late.
    plwin::UniqueHandle go(CreateEventA(nullptr, TRUE, FALSE, kGoName));
    std::vector<plwin::UniqueHandle> children;
    for (int i = 0; i < processes; ++i) children.push_back(spawnSelf(L"--load"));
    Sleep(1500); // let every child load and reach its start line
    const double start = nowUs();
    SetEvent(go.get());
    bool allRight = true;
    for (auto& child : children) {
        // After the first failure the && skips the remaining waits, and the whole figure becomes
        // 0.0.
        allRight = allRight && WaitForSingleObject(child.get(), 120000) == WAIT_OBJECT_0;
        DWORD exitCode = 1;
        GetExitCodeProcess(child.get(), &exitCode);
        allRight = allRight && exitCode == 0;
    }
    const double seconds = (nowUs() - start) / 1e6;
    // The time runs until the last child has exited. Four children make 12000 requests; in 2
    // seconds that gives 6000 per second.
    return allRight ? processes * kLoadRequests / seconds : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    // The child roles branch off before the server is started, so a copy uses the parent's server
    // and starts none of its own.
    if (argc > 1 && std::strcmp(argv[1], "--pong") == 0) return runPong();
    if (argc > 1 && std::strcmp(argv[1], "--load") == 0) return runLoad();

    pltest::ServerProcess server;
    if (!server.start(L"")) {
        std::fprintf(stderr, "bench: the reference server did not start\n");
        return 1;
    }
    // The timed calls below ignore their results, so a refresh that fails has to be caught here.
    if (PL_Refresh() != 0) {
        std::fprintf(stderr, "bench: refresh through the library failed\n");
        return 1;
    }
    const InlineRefresh inlineRefresh;
    const double library = medianUs([] { PL_Refresh(); });
    const double inlined = medianUs([&] { inlineRefresh(); });
    const double pingPong = eventPingPongUs();
    const double one = requestsPerSecond(1);
    const double four = requestsPerSecond(4);

    std::printf("%-44s %12s %12s %8s\n", "figure", "project", "baseline", "ratio");
    std::printf("%-44s %10.1fus %10.1fus %8.3f\n", "refresh round trip vs inline system calls",
                library, inlined, library / inlined);
    std::printf("%-44s %10.1fus %10.1fus %8.3f\n", "refresh round trip vs event ping-pong", library,
                pingPong, library / pingPong);
    std::printf("%-44s %10.0f/s %10.0f/s %8.3f\n", "requests per second, 4 vs 1 client process",
                four, one, one > 0 ? four / one : 0.0);
    std::printf("goal: library within 1.10 x inline: %s\n",
                library / inlined <= 1.10 ? "met" : "NOT met");
    return 0;
}
