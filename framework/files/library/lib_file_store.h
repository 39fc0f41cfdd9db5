// The library file as a ByteStore: positioned writes through the file handle, reads through a
// mapped view of the whole file. Used by the cached library descriptors and by library creation.
#pragma once

#include "../../../platform/win32/unique_handle.h"
#include "lib_store.h"

#include <optional>

namespace trl {

// A lookup in a large library walks dozens of directory blocks; one system call per block was most
// of what it cost. A view of a file stays coherent with WriteFile by every process (the system
// keeps one copy of the file's pages), so nothing read through it is ever stale and no cache needs
// invalidating. It covers only the bytes the file had when it was mapped: a read further on maps
// the file again at its new length, and reads the file cannot satisfy go to ReadFile, which says
// why. While a view exists the system refuses to cut the file short, so its bytes stay readable.
class FileStore final : public ByteStore {
  public:
    HANDLE handle = INVALID_HANDLE_VALUE;

    bool readAt(std::int64_t offset, void* data, std::size_t n) noexcept override;
    std::size_t writeAt(std::int64_t offset, const void* data, std::size_t n) noexcept override;
    std::int64_t size() noexcept override;
    std::uint32_t lastError() const noexcept override { return error_; }
    bool flush() noexcept override;

    // Off unmaps the view at once and keeps reads on ReadFile until it is allowed again.
    void allowView(bool allowed) noexcept;
    // While this store's handle is the file's one writer, its appends outgrow any view again and
    // again, and each new view pays for its pages once more (a first touch of a page costs about
    // as much as a read of a whole block). So while writing, the view keeps serving the bytes it
    // covers, the bytes past it are read with ReadFile, and the file is mapped again only once it
    // has grown by an eighth: a writer of n blocks makes about log(n) views, not n.
    void setWriting(bool writing) noexcept;

  private:
    // True when [offset, end) lies inside a view, mapping the file again if it grew past it.
    bool viewCovers(std::int64_t end) noexcept;
    void mapFile(std::int64_t bytes) noexcept;
    bool readFile(std::int64_t offset, void* data, std::size_t n) noexcept;

    std::uint32_t error_ = 0;
    bool viewAllowed_ = false;
    bool writing_ = false;
    std::int64_t writtenEnd_ = 0; // while writing: the file's end as this writer made it
    std::optional<plwin::MappedView> view_;
    std::int64_t viewBytes_ = 0;   // file bytes the view shows
    std::int64_t unmappable_ = -1; // a length that could not be mapped: not tried again
};

} // namespace trl
