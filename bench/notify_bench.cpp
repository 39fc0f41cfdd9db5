// Notification latency through PL2DLL: another process sets a slot and signals the client event;
// the time until the callback runs, next to two baselines between the same two processes measured
// with the same harness: a bare event signal, and the listener's cycle written out inline here
// (wait, map the area, read and clear its fields, reset the event, unmap, call a function), which
// is the fair floor for a listener that maps the area anew in every cycle. Also the time of a
// connect and disconnect.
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
constexpr char kInlineEventName[] = "PLBenchInlineEvent";
constexpr char kInlineAreaName[] = "PLBenchInlineArea";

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

// The posting side: for each go, stamps the time and either posts slot 1 to a notification
// block and signals its event (the server's way; "notify" to the client's objects, "inline" to
// the objects of the inline cycle), or only signals a plain event (the floor).
int runPoster(const char* mode, std::uint32_t clientNo) {
    if (!openStamp(false)) return 3;
    plwin::UniqueHandle go(OpenEventA(SYNCHRONIZE, FALSE, kGoName));
    const bool inlineCycle = std::strcmp(mode, "inline") == 0;
    const bool notify = inlineCycle || std::strcmp(mode, "notify") == 0;
    char eventName[plwire::kObjectNameCapacity];
    char areaName[plwire::kObjectNameCapacity];
    std::snprintf(eventName, sizeof eventName, plwire::kClientEventFormat, clientNo);
    std::snprintf(areaName, sizeof areaName, plwire::kNotificationAreaFormat, clientNo);
    if (inlineCycle) {
        std::snprintf(eventName, sizeof eventName, "%s", kInlineEventName);
        std::snprintf(areaName, sizeof areaName, "%s", kInlineAreaName);
    }
    plwin::UniqueHandle signal(notify ? OpenEventA(EVENT_ALL_ACCESS, FALSE, eventName)
                                      : OpenEventA(EVENT_ALL_ACCESS, FALSE, kPlainName));
    plwin::UniqueHandle area(notify ? OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, areaName)
                                    : nullptr);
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

// The listener's cycle written out inline, on objects of this benchmark's own: what a listener
// that maps the area anew in every cycle cannot do without.
struct InlineListener {
    plwin::UniqueHandle event{CreateEventA(nullptr, TRUE, FALSE, kInlineEventName)};
    plwin::UniqueHandle area{CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                sizeof(plwire::NotificationBlock),
                                                kInlineAreaName)};
    volatile bool stop = false;

    static DWORD WINAPI run(void* self) {
        auto& listener = *static_cast<InlineListener*>(self);
        while (!listener.stop) {
            const DWORD woken = WaitForSingleObject(listener.event.get(), 500);
            void* view = MapViewOfFile(listener.area.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0);
            if (view == nullptr) continue;
            auto* block = static_cast<plwire::NotificationBlock*>(view);
            volatile std::uint32_t alive = block->alive;
            volatile std::uint8_t trace = block->clientTraceLevel;
            (void)alive;
            (void)trace;
            ++block->heartbeat;
            if (woken == WAIT_OBJECT_0) {
                ResetEvent(listener.event.get());
                InterlockedExchange(reinterpret_cast<volatile LONG*>(&block->relayValue), 0);
                for (std::int32_t& slot : block->slots) {
                    if (slot == 0) continue;
                    const LONG entry =
                        InterlockedExchange(reinterpret_cast<volatile LONG*>(&slot), 0);
                    if (entry != 0) onNotification(static_cast<int>(&slot - block->slots + 1), 0);
                }
            }
            UnmapViewOfFile(view);
        }
        return 0;
    }
};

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

    Percentiles inlineCycle{};
    InlineListener inlineListener;
    if (!inlineListener.event || !inlineListener.area) return 1;
    plwin::UniqueHandle inlineThread(
        CreateThread(nullptr, 0, &InlineListener::run, &inlineListener, 0, nullptr));
    const bool inlineMeasured = measure("inline", 0, nullptr, inlineCycle);
    inlineListener.stop = true;
    SetEvent(inlineListener.event.get());
    WaitForSingleObject(inlineThread.get(), 5000);
    if (!inlineMeasured) return 1;

    std::printf("%-44s %12s %12s %8s\n", "figure", "project", "baseline", "ratio");
    std::printf("%-44s %10.1fus %10.1fus %8.3f\n", "notification latency, median", library.median,
                floor.median, library.median / floor.median);
    std::printf("%-44s %10.1fus %10.1fus %8.3f\n", "notification latency, 99th percentile",
                library.p99, floor.p99, library.p99 / floor.p99);
    std::printf("%-44s %10.1fus %10.1fus %8.3f\n", "latency vs the inline cycle, median",
                library.median, inlineCycle.median, library.median / inlineCycle.median);
    std::printf("%-44s %10.1fus %10.1fus %8.3f\n", "latency vs the inline cycle, 99th pct",
                library.p99, inlineCycle.p99, library.p99 / inlineCycle.p99);
    std::printf("%-44s %10.1fus\n", "connect + disconnect, median", percentiles(connects).median);
    std::printf("goal: median latency within 1.2 x the inline cycle: %s\n",
                library.median / inlineCycle.median <= 1.2 ? "met" : "NOT met");
    return 0;
}
