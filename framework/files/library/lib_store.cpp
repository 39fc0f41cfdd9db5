// The in-memory library image used by the unit tests and the fuzzer.
#include "lib_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace trl {

bool MemoryStore::readAt(std::int64_t offset, void* data, std::size_t n) noexcept {
    ++reads;
    if (offset < 0 || static_cast<std::uint64_t>(offset) > bytes.size() ||
        n > bytes.size() - static_cast<std::size_t>(offset)) {
        error_ = 38; // the system's "reached the end of the file"
        return false;
    }
    if (n != 0) std::memcpy(data, bytes.data() + offset, n);
    return true;
}

std::size_t MemoryStore::writeAt(std::int64_t offset, const void* data, std::size_t n) noexcept {
    if (writesLeft == 0) {
        error_ = 5; // the system's "access denied"
        return 0;
    }
    --writesLeft;
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= limit) {
        error_ = 112; // the system's "not enough space on the disk"
        return 0;
    }
    const auto start = static_cast<std::size_t>(offset);
    const std::size_t fits = std::min(n, limit - start);
    if (start + fits > bytes.size()) {
        try {
            bytes.resize(start + fits, 0);
        } catch (const std::bad_alloc&) {
            error_ = 8;
            return 0;
        }
    }
    if (fits != 0) std::memcpy(bytes.data() + start, data, fits);
    if (fits < n) error_ = 112;
    return fits;
}

} // namespace trl
