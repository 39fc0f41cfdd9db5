// A trace console inside a benchmark: a top-level window titled "StdOut1" on a thread of its own
// that collects the lines programs send it, each with the time it arrived, so a benchmark can time
// a program by what it traces while its own thread waits for other things.
#pragma once

#include "line_assembler.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TraceSink {
  public:
    using Clock = std::chrono::steady_clock;

    TraceSink();
    ~TraceSink();
    TraceSink(const TraceSink&) = delete;
    TraceSink& operator=(const TraceSink&) = delete;
    [[nodiscard]] bool ready() const noexcept { return window_ != nullptr; }

    // Waits until a line equal to text has arrived at an index at or after from; its arrival
    // time, or false after timeoutMs.
    bool waitForLine(const std::string& text, std::size_t from, DWORD timeoutMs,
                     Clock::time_point& arrived);
    // The number of lines so far.
    [[nodiscard]] std::size_t size();

  private:
    struct Line {
        std::string text;
        Clock::time_point arrived;
    };
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void run(HANDLE created);

    HWND window_ = nullptr;
    std::thread thread_;
    tracecon::LineAssembler assembler_; // the window's thread only
    std::mutex mutex_;
    std::condition_variable arrivedLine_;
    std::vector<Line> lines_;
};
