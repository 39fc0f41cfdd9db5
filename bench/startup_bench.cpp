// Start-up benchmark: time from process start of the demo program to its first painted frame,
// against a minimal Win32 program that creates and paints one window, measured in the same run.
// Each program sets a named event at its first paint; the two are started alternately and ended
// through their window's close box command. Prints median and best of each and their ratio (lower
// is better).
#include "bench_stats.h"
#include "child_process.h"
#include "unique_handle.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 15;
constexpr DWORD kPaintTimeoutMs = 20000;
constexpr DWORD kCloseTimeoutMs = 10000;
constexpr double kGoal = 1.5;

struct Program {
    const wchar_t* file;
    const char* label;
    std::vector<double> times; // milliseconds
    int forced = 0;            // runs that had to be ended by force
};

// Hidden helper windows of the same process (input method, message-only) are not the frame.
bool isFrame(HWND window) {
    return IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr;
}

// Asks the program to end as a user would and waits for it; force is the last resort, so a
// program left behind cannot disturb the next start. False when force was needed. The close box's
// command is what a user sends.
bool endPolitely(HANDLE process, DWORD processId) {
    HWND frame = pltest::findProcessWindow(processId, isFrame);
    if (frame && PostMessageW(frame, WM_SYSCOMMAND, SC_CLOSE, 0) &&
        WaitForSingleObject(process, kCloseTimeoutMs) == WAIT_OBJECT_0)
        return true;
    TerminateProcess(process, 99);
    WaitForSingleObject(process, 5000);
    return false;
}

// One start to first paint in milliseconds; negative when the program did not paint in time.
double measureStart(Program& program, int run) {
    wchar_t name[96];
    swprintf(name, 96, L"startup_bench_painted_%lu_%d", GetCurrentProcessId(), run);
    plwin::UniqueHandle painted(CreateEventW(nullptr, TRUE, FALSE, name));
    if (!painted) {
        std::fprintf(stderr, "bench: cannot create the event (%lu)\n", GetLastError());
        return -1;
    }
    const std::wstring path = pltest::siblingPath(program.file);
    std::wstring commandLine = L"\"" + path + L"\" --painted " + name;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};

    const auto start = std::chrono::steady_clock::now();
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
        std::fprintf(stderr, "bench: cannot start %ls (%lu)\n", path.c_str(), GetLastError());
        return -1;
    }
    plwin::UniqueHandle process(info.hProcess);
    plwin::UniqueHandle thread(info.hThread);
    // Waiting for the process as well reports a program that died before painting at once.
    const HANDLE waits[] = {painted.get(), process.get()};
    const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kPaintTimeoutMs);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    if (woke != WAIT_OBJECT_0) {
        if (woke == WAIT_OBJECT_0 + 1)
            std::fprintf(stderr, "bench: %s ended before its first paint\n", program.label);
        else
            std::fprintf(stderr, "bench: %s did not paint within %lu s\n", program.label,
                         kPaintTimeoutMs / 1000);
        endPolitely(process.get(), info.dwProcessId);
        return -1;
    }
    if (!endPolitely(process.get(), info.dwProcessId)) ++program.forced;
    return ms;
}

void row(const char* figure, double project, double baseline) {
    std::printf("%-46s %9.1f ms %9.1f ms %8.3f\n", figure, project, baseline, project / baseline);
}

} // namespace

int main() {
    Program demo{L"console_demo.exe", "the demo", {}, 0};
    Program minimal{L"minimal_window.exe", "the minimal window", {}, 0};

    // One unmeasured start each brings both programs' files into the cache.
    int run = 0;
    if (measureStart(demo, run++) < 0 || measureStart(minimal, run++) < 0) return 1;
    demo.forced = minimal.forced = 0;

    for (int i = 0; i < kRuns; ++i) {
        // Alternate which goes first, so that neither always follows the other's exit.
        Program& first = i % 2 ? minimal : demo;
        Program& second = i % 2 ? demo : minimal;
        for (Program* p : {&first, &second}) {
            const double ms = measureStart(*p, run++);
            if (ms < 0) return 1;
            p->times.push_back(ms);
        }
    }

    const double demoMedian = median(demo.times);
    const double minimalMedian = median(minimal.times);
    std::printf("%-46s %12s %12s %8s\n", "figure", "project", "baseline", "ratio");
    const std::string runs = std::to_string(kRuns);
    row(("start to first paint, median of " + runs).c_str(), demoMedian, minimalMedian);
    row(("start to first paint, best of " + runs).c_str(),
        *std::min_element(demo.times.begin(), demo.times.end()),
        *std::min_element(minimal.times.begin(), minimal.times.end()));
    if (demo.forced || minimal.forced)
        std::printf("note: ended by force after the close message: demo %d, minimal %d\n",
                    demo.forced, minimal.forced);
    std::printf("goal: demo's median start within %.1f x the minimal window's: %s\n", kGoal,
                demoMedian <= kGoal * minimalMedian ? "met" : "MISSED");
    return 0;
}
