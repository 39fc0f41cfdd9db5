// The lines a check run produces: one per check, with its outcome, the figure seen and, for what
// is wrong, one sentence of what to do. Pure data, no windows.h: the formatters and the exit code
// are worked out from it alone.
#pragma once

#include <string>
#include <vector>

namespace plcheck {

enum class Outcome { kOk, kWarn, kFail };

struct CheckLine {
    std::string clause; // short stable name, e.g. "area.size"
    Outcome outcome = Outcome::kOk;
    std::string figure; // what was seen
    std::string advice; // what to do; empty when nothing is to be done
};

enum class ExitCode : int { kNothingFailed = 0, kCheckFailed = 1, kCannotRun = 2 };

class Report {
  public:
    void ok(std::string clause, std::string figure);
    void warn(std::string clause, std::string figure, std::string advice);
    void fail(std::string clause, std::string figure, std::string advice);

    [[nodiscard]] const std::vector<CheckLine>& lines() const noexcept { return lines_; }
    [[nodiscard]] bool anyFailed() const noexcept;
    [[nodiscard]] ExitCode exitCode() const noexcept {
        return anyFailed() ? ExitCode::kCheckFailed : ExitCode::kNothingFailed;
    }

  private:
    std::vector<CheckLine> lines_;
};

[[nodiscard]] const char* outcomeWord(Outcome outcome) noexcept;

} // namespace plcheck
