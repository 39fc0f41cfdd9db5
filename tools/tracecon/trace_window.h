// The trace console's window: answers the ready query, joins chunks into lines, shows the lines
// in a list and hands each one to the log.
#pragma once

#include "line_assembler.h"
#include "trace_log.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace tracecon {

// Older lines are dropped beyond this, so a chatty sender cannot eat the memory.
inline constexpr int kMaxShownLines = 5000;

class TraceWindow {
  public:
    explicit TraceWindow(TraceLog& log) noexcept : log_(log) {}
    TraceWindow(const TraceWindow&) = delete;
    TraceWindow& operator=(const TraceWindow&) = delete;
    ~TraceWindow();

    // Registers the class and makes the top-level window; false (GetLastError set) on failure.
    bool create(HINSTANCE instance, const std::wstring& title, int show) noexcept;

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM first, LPARAM second);
    LRESULT handle(UINT message, WPARAM first, LPARAM second);
    void takeChunk(WPARAM first, LPARAM second);
    void showLine(std::string_view line);
    void showText(const std::wstring& text);

    TraceLog& log_;
    HWND window_ = nullptr;
    HWND list_ = nullptr;
    LineAssembler assembler_;
    std::vector<std::string> completed_;
    int widestLine_ = 0;
    bool logFailureShown_ = false;
};

} // namespace tracecon
