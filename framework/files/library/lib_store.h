// Byte access to a library file image: the one thing the format layer needs from the system.
// The Win32 library file and an in-memory image (unit tests, fuzzing) implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trl {

class ByteStore {
  public:
    virtual ~ByteStore() = default;
    // True only when all n bytes at offset were read.
    [[nodiscard]] virtual bool readAt(std::int64_t offset, void* data, std::size_t n) noexcept = 0;
    // Bytes written at offset, fewer when the disk refuses; writing past the end extends the file.
    [[nodiscard]] virtual std::size_t writeAt(std::int64_t offset, const void* data,
                                              std::size_t n) noexcept = 0;
    // Current length, -1 when it cannot be learned.
    [[nodiscard]] virtual std::int64_t size() noexcept = 0;
    // The system's reason for the last failed read or write (0 when it gave none).
    [[nodiscard]] virtual std::uint32_t lastError() const noexcept = 0;
    // Asks the system to put every byte written so far on the disk; false when it refused.
    [[nodiscard]] virtual bool flush() noexcept = 0;
};

// A library image in memory. `limit` caps its length so a full disk can be imitated.
class MemoryStore final : public ByteStore {
  public:
    std::vector<std::uint8_t> bytes;
    std::size_t limit = 0x7FFFFFFF;
    std::size_t reads = 0; // readAt calls, so tests can bound the work done on hostile images
    // Writes still allowed; every later write fails as if the process had stopped there.
    std::size_t writesLeft = static_cast<std::size_t>(-1);
    std::size_t flushes = 0; // flush calls, so tests can see when the bytes were made durable

    bool readAt(std::int64_t offset, void* data, std::size_t n) noexcept override;
    std::size_t writeAt(std::int64_t offset, const void* data, std::size_t n) noexcept override;
    std::int64_t size() noexcept override { return static_cast<std::int64_t>(bytes.size()); }
    std::uint32_t lastError() const noexcept override { return error_; }
    bool flush() noexcept override {
        ++flushes;
        return true;
    }

  private:
    std::uint32_t error_ = 0;
};

} // namespace trl
