// The shared record of faults and seen requests. Faults stay in force until cleared: a slow or
// mute server stays slow or mute, which is what a test of time-outs needs.
#include "request_book.h"

namespace plserver {

// Keeps a map of faults and a map of counts, both keyed by command code, beside the last request
// and the version, with every method holding the one lock for its whole body. Noting a request
// counts it and hands back a copy of its faults, so the caller can act on them, even wait out a
// delay, without blocking the setters. A change therefore applies from the next noted request on.
CommandFault RequestBook::noteRequest(const SeenRequest& request) {
    std::lock_guard guard(lock_);
    ++counts_[request.command];
    last_ = request;
    anySeen_ = true;
    const auto found = faults_.find(request.command);
    return found == faults_.end() ? CommandFault{} : found->second;
}

void RequestBook::setDelay(std::uint32_t command, std::uint32_t ms) {
    std::lock_guard guard(lock_);
    // Creates an entry with everything off when there is none; otherwise other faults of the
    // command stay, so a delay and a forced result can combine.
    auto& fault = faults_[command];
    fault.delayed = true;
    fault.delayMs = ms;
}

void RequestBook::setResult(std::uint32_t command, std::int32_t result) {
    std::lock_guard guard(lock_);
    auto& fault = faults_[command];
    fault.resultForced = true;
    fault.result = result;
}

void RequestBook::setSilent(std::uint32_t command) {
    std::lock_guard guard(lock_);
    faults_[command].silent = true;
}

void RequestBook::setCrash(std::uint32_t command) {
    std::lock_guard guard(lock_);
    faults_[command].crash = true;
}

void RequestBook::setUntouched(std::uint32_t command) {
    std::lock_guard guard(lock_);
    faults_[command].untouched = true;
}

void RequestBook::clear(std::uint32_t command) {
    std::lock_guard guard(lock_);
    // Drops all faults of the command at once, and does nothing when it has none; its count stays.
    faults_.erase(command);
}

void RequestBook::clearAll() {
    std::lock_guard guard(lock_);
    faults_.clear();
}

void RequestBook::setVersion(std::int32_t version) noexcept {
    std::lock_guard guard(lock_);
    version_ = version;
}

std::int32_t RequestBook::version() const noexcept {
    std::lock_guard guard(lock_);
    return version_;
}

std::uint64_t RequestBook::count(std::uint32_t command) const {
    std::lock_guard guard(lock_);
    const auto found = counts_.find(command);
    return found == counts_.end() ? 0 : found->second;
}

bool RequestBook::last(SeenRequest& out) const noexcept {
    std::lock_guard guard(lock_);
    // Before the first request this copies a record of zeros, which the false result tells apart
    // from a real one.
    out = last_;
    return anySeen_;
}

} // namespace plserver
