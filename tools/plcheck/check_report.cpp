// The report's lines and what they add up to.
#include "check_report.h"

#include <algorithm>
#include <utility>

namespace plcheck {

// Gathers the lines of a check run in the order the checks call ok, warn and fail; an ok line
// carries empty advice, and the verdict is worked out from the stored outcomes alone.
void Report::ok(std::string clause, std::string figure) {
    lines_.push_back({std::move(clause), Outcome::kOk, std::move(figure), {}});
}

void Report::warn(std::string clause, std::string figure, std::string advice) {
    lines_.push_back({std::move(clause), Outcome::kWarn, std::move(figure), std::move(advice)});
}

void Report::fail(std::string clause, std::string figure, std::string advice) {
    lines_.push_back({std::move(clause), Outcome::kFail, std::move(figure), std::move(advice)});
}

// A WARN does not count, and an empty report has not failed.
bool Report::anyFailed() const noexcept {
    return std::any_of(lines_.begin(), lines_.end(),
                       [](const CheckLine& line) { return line.outcome == Outcome::kFail; });
}

const char* outcomeWord(Outcome outcome) noexcept {
    switch (outcome) {
    case Outcome::kOk:
        return "ok";
    case Outcome::kWarn:
        return "WARN";
    case Outcome::kFail:
        return "FAIL";
    }
    // Reached only by a value outside the enumerators, shown as a failure.
    return "FAIL";
}

} // namespace plcheck
