// PLUtil start-up benchmark: time from process start to its first painted, connected window,
// against the minimal Win32 window of the start-up benchmark, measured in the same run. PLUtil
// shows and paints its window before its main routine connects, so its connected moment is the
// later one: the benchmark owns the trace console window and takes the arrival of PLUtil's line
// "PL_SetDump = 0" (connected and registered for relay messages). The minimal window sets a named
// event at its first paint. The reference server runs as the service for the whole benchmark.
#include "bench_stats.h"
#include "child_process.h"
#include "service_control.h"
#include "trace_bench.h"
#include "unique_handle.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 31;
constexpr DWORD kStartTimeoutMs = 20000;
constexpr double kGoal = 1.15;
constexpr WPARAM kCloseCommand = 9997;

bool isFrame(HWND window) {
    return IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr;
}

// Ends the program through its close command as a user would; force is the last resort.
void end(const pltest::Child& child, WPARAM command) {
    HWND frame = pltest::findProcessWindow(child.id, isFrame);
    if (frame) {
        if (command) {
            PostMessageW(frame, WM_COMMAND, command, 0);
        } else {
            PostMessageW(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
    }
    if (!frame || WaitForSingleObject(child.process.get(), 15000) != WAIT_OBJECT_0) {
        TerminateProcess(child.process.get(), 99);
        WaitForSingleObject(child.process.get(), 5000);
    }
}

pltest::Child start(const wchar_t* file, const std::wstring& arguments) {
    return pltest::startSibling(file, arguments);
}

// PLUtil: start to its "PL_SetDump = 0" line, in milliseconds; negative on failure.
double measurePLUtil(TraceSink& sink) {
    const std::size_t before = sink.size();
    const auto t0 = TraceSink::Clock::now();
    pltest::Child child = start(L"PLUtil.exe", L"");
    if (!child) return -1;
    TraceSink::Clock::time_point arrived;
    const bool connected = sink.waitForLine("PL_SetDump = 0", before, kStartTimeoutMs, arrived);
    end(child, kCloseCommand);
    if (!connected) {
        std::fprintf(stderr, "bench: PLUtil did not connect within %lu s\n",
                     kStartTimeoutMs / 1000);
        return -1;
    }
    return std::chrono::duration<double, std::milli>(arrived - t0).count();
}

double measureMinimal(int run) {
    wchar_t name[96];
    swprintf(name, 96, L"plutil_bench_painted_%lu_%d", GetCurrentProcessId(), run);
    plwin::UniqueHandle painted(CreateEventW(nullptr, TRUE, FALSE, name));
    if (!painted) return -1;
    const auto t0 = TraceSink::Clock::now();
    pltest::Child child = start(L"minimal_window.exe", std::wstring(L"--painted ") + name);
    if (!child) return -1;
    const HANDLE waits[] = {painted.get(), child.process.get()};
    const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kStartTimeoutMs);
    const double ms =
        std::chrono::duration<double, std::milli>(TraceSink::Clock::now() - t0).count();
    end(child, 0);
    return woke == WAIT_OBJECT_0 ? ms : -1;
}

void row(const char* figure, double project, double baseline) {
    std::printf("%-46s %9.1f ms %9.1f ms %8.3f\n", figure, project, baseline, project / baseline);
}

// The measured runs and the table; 0, or 1 when a start failed.
int measureAll(TraceSink& sink) {
    // One unmeasured start each brings the files into the cache.
    int run = 0;
    if (measurePLUtil(sink) < 0 || measureMinimal(run++) < 0) return 1;
    std::vector<double> plutil, minimal;
    for (int i = 0; i < kRuns; ++i) {
        const bool plutilFirst = i % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const bool isPLUtil = (k == 0) == plutilFirst;
            const double ms = isPLUtil ? measurePLUtil(sink) : measureMinimal(run++);
            if (ms < 0) return 1;
            (isPLUtil ? plutil : minimal).push_back(ms);
        }
    }
    const double plutilMedian = median(plutil);
    const double minimalMedian = median(minimal);
    std::printf("%-46s %12s %12s %8s\n", "figure", "project", "baseline", "ratio");
    const std::string runs = std::to_string(kRuns);
    row(("PLUtil start to connected window, median of " + runs).c_str(), plutilMedian,
        minimalMedian);
    row(("PLUtil start to connected window, best of " + runs).c_str(),
        *std::min_element(plutil.begin(), plutil.end()),
        *std::min_element(minimal.begin(), minimal.end()));
    std::printf("goal: PLUtil's median within %.2f x the minimal window's: %s\n", kGoal,
                plutilMedian <= kGoal * minimalMedian ? "met" : "MISSED");
    return 0;
}

} // namespace

int main() {
    return runTraceBench(measureAll);
}
