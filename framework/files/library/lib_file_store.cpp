// The library file's bytes: reads from a view of the file that follows its growth, falling back to
// positioned ReadFile; writes through positioned WriteFile, so no shared file pointer is relied on.
#include "lib_file_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace trl {
namespace {

OVERLAPPED at(std::int64_t offset) noexcept {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    o.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return o;
}

} // namespace

void FileStore::allowView(bool allowed) noexcept {
    viewAllowed_ = allowed;
    if (allowed) return;
    view_.reset();
    viewBytes_ = 0;
    unmappable_ = -1;
}

void FileStore::mapFile(std::int64_t bytes) noexcept {
    view_.reset();
    viewBytes_ = 0;
    if (bytes <= 0 || static_cast<std::uint64_t>(bytes) > SIZE_MAX) return;
    // Sized explicitly: the mapping fails rather than show bytes the file no longer has. The view
    // keeps the mapping alive, so the mapping's handle is not needed past this point.
    const plwin::UniqueHandle mapping{
        ::CreateFileMappingW(handle, nullptr, PAGE_READONLY, static_cast<DWORD>(bytes >> 32),
                             static_cast<DWORD>(bytes & 0xFFFFFFFF), nullptr)};
    if (!mapping) {
        unmappable_ = bytes;
        return;
    }
    view_.emplace(mapping.get(), FILE_MAP_READ);
    if (!*view_ || view_->size() < static_cast<SIZE_T>(bytes)) {
        view_.reset();
        unmappable_ = bytes; // address space too short for it: ReadFile serves this length
        return;
    }
    viewBytes_ = bytes;
}

void FileStore::setWriting(bool writing) noexcept {
    writing_ = writing;
    writtenEnd_ = writing ? size() : 0;
}

bool FileStore::viewCovers(std::int64_t end) noexcept {
    if (end <= viewBytes_) return true;
    if (!viewAllowed_) return false;
    if (writing_ && viewBytes_ > 0 && writtenEnd_ - viewBytes_ < viewBytes_ / 8) return false;
    const std::int64_t now = size();
    if (now < end || now <= unmappable_) return false;
    mapFile(now);
    return end <= viewBytes_;
}

bool FileStore::readFile(std::int64_t offset, void* data, std::size_t n) noexcept {
    OVERLAPPED o = at(offset);
    DWORD got = 0;
    if (!::ReadFile(handle, data, static_cast<DWORD>(n), &got, &o)) {
        error_ = ::GetLastError();
        return false;
    }
    if (got != n) {
        error_ = ERROR_HANDLE_EOF;
        return false;
    }
    return true;
}

bool FileStore::readAt(std::int64_t offset, void* data, std::size_t n) noexcept {
    if (offset < 0 || n > 0x7FFFFFFF) return false;
    if (n == 0) return true;
    if (!viewCovers(offset + static_cast<std::int64_t>(n))) return readFile(offset, data, n);
    std::memcpy(data, view_->as<const std::uint8_t>() + offset, n);
    return true;
}

std::size_t FileStore::writeAt(std::int64_t offset, const void* data, std::size_t n) noexcept {
    if (offset < 0 || n > 0x7FFFFFFF) return 0;
    if (n == 0) return 0;
    OVERLAPPED o = at(offset);
    DWORD put = 0;
    if (!::WriteFile(handle, data, static_cast<DWORD>(n), &put, &o)) error_ = ::GetLastError();
    if (writing_) writtenEnd_ = std::max(writtenEnd_, offset + static_cast<std::int64_t>(put));
    return put;
}

bool FileStore::flush() noexcept {
    if (::FlushFileBuffers(handle)) return true;
    error_ = ::GetLastError();
    return false;
}

std::int64_t FileStore::size() noexcept {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size)) {
        error_ = ::GetLastError();
        return -1;
    }
    return size.QuadPart;
}

} // namespace trl
