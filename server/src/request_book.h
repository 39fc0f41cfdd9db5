// What the control channel has asked of the request loop (faults per command, the version) and
// what the loop has seen (counts, the last request). Shared by both threads under one lock.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

namespace plserver {

struct CommandFault {
    bool delayed = false;
    std::uint32_t delayMs = 0;
    bool resultForced = false;
    std::int32_t result = 0;
    bool silent = false;
    bool crash = false;
    bool untouched = false; // answered, but block.result stays as the client left it

    [[nodiscard]] bool any() const noexcept {
        return delayed || resultForced || silent || crash || untouched;
    }
};

struct SeenRequest {
    std::uint32_t clientNo = 0;
    std::uint32_t command = 0;
    std::int32_t param = 0;
};

class RequestBook {
  public:
    explicit RequestBook(std::int32_t version) noexcept : version_(version) {}

    // Records a request as read and returns the faults that apply to it.
    CommandFault noteRequest(const SeenRequest& request);

    void setDelay(std::uint32_t command, std::uint32_t ms);
    void setResult(std::uint32_t command, std::int32_t result);
    void setSilent(std::uint32_t command);
    void setCrash(std::uint32_t command);
    void setUntouched(std::uint32_t command);
    void clear(std::uint32_t command);
    void clearAll();

    void setVersion(std::int32_t version) noexcept;
    [[nodiscard]] std::int32_t version() const noexcept;
    [[nodiscard]] std::uint64_t count(std::uint32_t command) const;
    [[nodiscard]] bool last(SeenRequest& out) const noexcept;

  private:
    mutable std::mutex lock_;
    std::map<std::uint32_t, CommandFault> faults_;
    std::map<std::uint32_t, std::uint64_t> counts_;
    SeenRequest last_;
    bool anySeen_ = false;
    std::int32_t version_;
};

} // namespace plserver
