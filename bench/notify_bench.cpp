// Notification latency through PL2DLL: another process sets a slot and signals the client event;
// the time until the callback runs, next to a bare event signal between the same two processes
// measured with the same harness. Also the time of a connect and disconnect.
#include "child_process.h"
#include "pl2dll.h"
#include "pl_wire.h"
#include "server_process.h"
#include "unique_handle.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSamples = 2000;
constexpr char kStampName[] = "PLBenchStamp";
constexpr char kGoName[] = "PLBenchPostGo";
constexpr char kPlainName[] = "PLBenchPlainSignal";

LONGLONG now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

double toUs(LONGLONG ticks) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) * 1e6 / static_cast<double>(frequency.QuadPart);
}

struct Percentiles {
    double median;
    double p99;
};

Percentiles percentiles(std::vector<LONGLONG> samples) {
    std::sort(samples.begin(), samples.end());
    return {toUs(samples[samples.size() / 2]), toUs(samples[samples.size() * 99 / 100])};
}

// Shared between the poster and the measuring process: when the poster signalled.
plwin::UniqueHandle stampArea;
volatile LONGLONG* stamp = nullptr;
HANDLE received = nullptr;
std::vector<LONGLONG>* latencies = nullptr;

bool openStamp(bool create) {
    stampArea.reset(create ? CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                4096, kStampName)
                           : OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kStampName));
    if (!stampArea) return false;
    stamp = static_cast<volatile LONGLONG*>(
        MapViewOfFile(stampArea.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0)); // kept for the run
    return stamp != nullptr;
}

void record() {
    const LONGLONG arrived = now();
    if (latencies != nullptr) latencies->push_back(arrived - *stamp);
    SetEvent(received);
}

void __cdecl onNotification(int slot, int) {
    if (slot == 1) record();
}

// The posting side: for each go, stamps the time and either posts slot 1 to the client and
// signals its event (the server's way), or only signals a plain event (the floor).
int runPoster(const char* mode, std::uint32_t clientNo) {
    if (!openStamp(false)) return 3;
    plwin::UniqueHandle go(OpenEventA(SYNCHRONIZE, FALSE, kGoName));
    const bool notify = std::strcmp(mode, "notify") == 0;
    char name[plwire::kObjectNameCapacity];
    std::snprintf(name, sizeof name, plwire::kClientEventFormat, clientNo);
    plwin::UniqueHandle signal(notify ? OpenEventA(EVENT_ALL_ACCESS, FALSE, name)
                                      : OpenEventA(EVENT_ALL_ACCESS, FALSE, kPlainName));
    std::snprintf(name, sizeof name, plwire::kNotificationAreaFormat, clientNo);
    plwin::UniqueHandle area(notify ? OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name) : nullptr);
    plwin::MappedView view(area.get(), FILE_MAP_ALL_ACCESS);
    auto* block = view.as<plwire::NotificationBlock>();
    if (!go) return 4;
    if (!signal) return 5;
    if (notify && block == nullptr) return 6;
    while (WaitForSingleObject(go.get(), 5000) == WAIT_OBJECT_0) {
        *stamp = now();
        if (notify) {
            block->slots[0] = 2;
            // Posting faster than the server's alive ticker: step alive like a server does with
            // each signal, or the listener would count the wake-ups as silence.
            block->alive = block->alive + 1 == 0 ? 1 : block->alive + 1;
        }
        SetEvent(signal.get());
    }
    return 0;
}

plwin::UniqueHandle spawnPoster(const char* mode, std::uint32_t clientNo) {
    return pltest::startSibling(L"notify_bench.exe",
                                L"--poster " + std::wstring(mode, mode + std::strlen(mode)) + L" " +
                                    std::to_wstring(clientNo))
        .process;
}

// Drives kSamples posts (after a warm-up) and collects the latencies seen by `record`; false
// when the poster went away or an answer did not come.
bool measure(const char* mode, std::uint32_t clientNo, HANDLE plainSignal, Percentiles& out) {
    std::vector<LONGLONG> samples;
    samples.reserve(kSamples);
    plwin::UniqueHandle go(CreateEventA(nullptr, FALSE, FALSE, kGoName));
    plwin::UniqueHandle poster = spawnPoster(mode, clientNo);
    Sleep(500);
    for (int i = 0; i < kSamples + 100; ++i) {
        latencies = i < 100 ? nullptr : &samples;
        SetEvent(go.get());
        if (plainSignal != nullptr) {
            if (WaitForSingleObject(plainSignal, 5000) != WAIT_OBJECT_0) break;
            record();
        }
        if (WaitForSingleObject(received, 5000) != WAIT_OBJECT_0) break;
    }
    latencies = nullptr;
    DWORD exitCode = 1;
    const bool ended = WaitForSingleObject(poster.get(), 10000) == WAIT_OBJECT_0;
    GetExitCodeProcess(poster.get(), &exitCode);
    if (samples.size() != kSamples) {
        std::fprintf(stderr, "bench: %s poster stopped (exit %lu)\n", mode,
                     ended ? exitCode : 259ul);
        return false;
    }
    out = percentiles(samples);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--poster") == 0)
        return runPoster(argv[2], static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));

    pltest::ServerProcess server;
    if (!server.start(L"") || !openStamp(true)) {
        std::fprintf(stderr, "bench: set-up failed\n");
        return 1;
    }
    plwin::UniqueHandle receivedEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    received = receivedEvent.get();

    std::vector<LONGLONG> connects;
    for (int i = 0; i < 50; ++i) {
        const LONGLONG start = now();
        const int connected = PL_Init(nullptr);
        const int disconnected = PL_UnInit();
        connects.push_back(now() - start);
        if (connected != 0 || disconnected != 0) {
            std::fprintf(stderr, "bench: connect %d, disconnect %d\n", connected, disconnected);
            return 1;
        }
    }

    if (PL_Init(&onNotification) != 0) return 1;
    const std::string clients = server.control("clients"); // "OK <n>"
    const auto clientNo =
        static_cast<std::uint32_t>(std::strtoul(clients.c_str() + 3, nullptr, 10));
    Percentiles library{}, floor{};
    const bool measured = measure("notify", clientNo, nullptr, library);
    PL_UnInit();
    plwin::UniqueHandle plain(CreateEventA(nullptr, FALSE, FALSE, kPlainName));
    if (!measured || !measure("plain", 0, plain.get(), floor)) return 1;

    std::printf("%-44s %12s %12s %8s\n", "figure", "project", "baseline", "ratio");
    std::printf("%-44s %10.1fus %10.1fus %8.3f\n", "notification latency, median", library.median,
                floor.median, library.median / floor.median);
    std::printf("%-44s %10.1fus %10.1fus %8.3f\n", "notification latency, 99th percentile",
                library.p99, floor.p99, library.p99 / floor.p99);
    std::printf("%-44s %10.1fus\n", "connect + disconnect, median", percentiles(connects).median);
    std::printf("goal: median latency within 1.5 x a bare event signal: %s\n",
                library.median / floor.median <= 1.5 ? "met" : "NOT met");
    return 0;
}
