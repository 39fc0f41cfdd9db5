// PLUtil reconnect benchmark: the time from the service coming back to PLUtil's line
// "PLUTIL: reconnected successfully". PLUtil runs connected to the reference server as the real
// service; each round disables and stops the service (so the client library's own start cannot
// bring it back), waits for "PLUTIL: reconnect failed", enables and starts it, and takes the time
// from the service control manager's "running" to the line. The reconnect timer's 2-second period
// bounds the figure: the bound is printed as the baseline.
#include "bench_stats.h"
#include "child_process.h"
#include "service_control.h"
#include "trace_bench.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 8;
constexpr double kTimerPeriodMs = 2000;
constexpr DWORD kLineTimeoutMs = 30000;

bool isFrame(HWND window) {
    return IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr;
}

void row(const char* figure, double project, double baseline) {
    std::printf("%-46s %9.1f ms %9.1f ms %8.3f\n", figure, project, baseline, project / baseline);
}

// One round; the time in milliseconds, negative on failure.
double measureRound(TraceSink& sink) {
    std::size_t before = sink.size();
    TraceSink::Clock::time_point arrived;
    if (!pltest::setServiceEnabled(false) || !pltest::stopService()) return -1;
    if (!sink.waitForLine("PLUTIL: reconnect failed", before, kLineTimeoutMs, arrived)) return -1;
    before = sink.size();
    if (!pltest::setServiceEnabled(true) || !pltest::startService()) return -1;
    const auto back = TraceSink::Clock::now();
    if (!sink.waitForLine("PLUTIL: reconnected successfully", before, kLineTimeoutMs, arrived))
        return -1;
    return std::max(0.0, std::chrono::duration<double, std::milli>(arrived - back).count());
}

int measureAll(TraceSink& sink) {
    pltest::Child plutil = pltest::startSibling(L"PLUtil.exe", L"");
    TraceSink::Clock::time_point arrived;
    int status = 0;
    std::vector<double> times;
    if (!plutil || !sink.waitForLine("PL_SetDump = 0", 0, kLineTimeoutMs, arrived)) {
        std::fprintf(stderr, "bench: PLUtil did not connect\n");
        status = 1;
    }
    for (int i = 0; status == 0 && i < kRounds; ++i) {
        const double ms = measureRound(sink);
        if (ms < 0) {
            std::fprintf(stderr, "bench: round %d failed\n", i + 1);
            status = 1;
        }
        times.push_back(ms);
    }
    if (plutil) {
        if (HWND frame = pltest::findProcessWindow(plutil.id, isFrame))
            PostMessageW(frame, WM_COMMAND, 9997, 0);
        if (WaitForSingleObject(plutil.process.get(), 15000) != WAIT_OBJECT_0)
            TerminateProcess(plutil.process.get(), 99);
    }
    if (status != 0) return status;
    std::printf("%-46s %12s %12s %8s\n", "figure", "project", "baseline", "ratio");
    const std::string rounds = std::to_string(kRounds);
    row(("service back to reconnected, median of " + rounds).c_str(), median(times),
        kTimerPeriodMs);
    row(("service back to reconnected, worst of " + rounds).c_str(),
        *std::max_element(times.begin(), times.end()), kTimerPeriodMs);
    std::printf("baseline: the reconnect timer's period, which bounds the wait for the next "
                "attempt\n");
    return 0;
}

} // namespace

int main() {
    return runTraceBench(measureAll);
}
