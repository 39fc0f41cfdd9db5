// The trace console (tracecon.exe --log FILE) for the time one test needs it: started with a log
// file of its own, its window found among its own process's windows (not one of a console that is
// still closing), closed and its log removed with the object.
#pragma once

#include "child_process.h"

#include <windows.h>

#include <string>
#include <vector>

namespace pltest {

class TraceConsole {
  public:
    // The log goes to a fresh file in the temporary folder whose name starts with stem.
    explicit TraceConsole(const wchar_t* stem = L"pl_trace_");
    ~TraceConsole();
    TraceConsole(const TraceConsole&) = delete;
    TraceConsole& operator=(const TraceConsole&) = delete;
    // Its window is there (waited for, bounded, when the object was made).
    [[nodiscard]] bool ready() const { return window_ != nullptr; }
    // Closes its window and waits for its end; true when it ended in time.
    bool close();
    // The log as written, line ends and all.
    [[nodiscard]] std::string contents() const;
    [[nodiscard]] std::vector<std::string> lines() const;
    [[nodiscard]] int count(const std::string& line) const;
    // All lines, one a line (for failure messages).
    [[nodiscard]] std::string text() const;
    // Waits until the line has come at least `times` times in all; false after ms.
    bool waitFor(const std::string& line, int times = 1, DWORD ms = 30000) const;

  private:
    std::wstring path_;
    Child console_;
    HWND window_ = nullptr;
};

} // namespace pltest
