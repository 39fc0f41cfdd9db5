// The optional log file of the trace console: every completed line, raw bytes plus CR LF.
// Others may read (and even rotate) the file while the console writes it.
#pragma once

#include "unique_handle.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace tracecon {

class TraceLog {
  public:
    // Opens `path` for appending, creating it when missing; false (GetLastError set) on failure.
    bool open(const std::wstring& path) noexcept;
    [[nodiscard]] bool isOpen() const noexcept { return file_.valid(); }
    // Appends the line and CR LF and flushes, so a reader sees it as soon as this returns.
    bool append(std::string_view line) noexcept;

  private:
    plwin::UniqueHandle file_;
};

} // namespace tracecon
