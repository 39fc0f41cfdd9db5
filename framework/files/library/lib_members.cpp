// Member operations for the file layer: the library write lock (bytes 0..13 of the library file,
// never waited for), open counts, the per-open records, then the format work in lib_member_core.
#include "lib_win32.h"

namespace {

constexpr DWORD kLockBytes = trl::kMagicBytes;

bool takeWriteLock(LibraryDescriptor& lib, FileSlot& slot) noexcept {
    // The system lock does not nest reliably within one handle, so the holder is tracked here too.
    if (lib.writer) return false;
    OVERLAPPED o{};
    if (!::LockFileEx(lib.file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                      kLockBytes, 0, &o))
        return false;
    lib.writer = &slot;
    return true;
}

void dropWriteLock(LibraryDescriptor& lib) noexcept {
    OVERLAPPED o{};
    ::UnlockFileEx(lib.file.get(), 0, kLockBytes, 0, &o);
    lib.writer = nullptr;
}

// The library of a bound member slot together with its open record.
struct Bound {
    LibraryDescriptor* lib = nullptr;
    trl::OpenRecord* open = nullptr;
};

Bound boundSlot(FileSlot& slot) noexcept {
    Bound b{trl::checkedLibrary(slot.library), trl::findOpen(slot)};
    if (!b.lib || !b.open) return Bound{};
    return b;
}

// Ends an open: counts, lock and record, whatever the entry write did. A writer's own changes
// keep the layout sound, so its digest is taken while the lock still keeps others out.
void finishClose(LibraryDescriptor& lib, trl::OpenRecord& open) noexcept {
    if (open.writeLock) {
        trl::LibView view = lib.view();
        trl::rememberLayout(view, &lib.layoutGuard);
        dropWriteLock(lib);
    }
    if (lib.openCount > 0) --lib.openCount;
    trl::dropOpen(open);
}

} // namespace

bool memberOpen(LibraryDescriptor* library, FileSlot& slot, const wchar_t* name,
                unsigned flags) noexcept {
    lastFileError = 0;
    LibraryDescriptor* lib = trl::checkedLibrary(library);
    if (!lib) {
        lastFileError = FERR_NO_LIBRARY;
        return false;
    }
    const auto openFlags = static_cast<std::uint16_t>(flags);
    const bool write = trl::hasWriteAccess(openFlags);
    if (write && lib->readOnly) {
        lastFileError = FERR_READ_ONLY;
        return false;
    }
    trl::OemName oem;
    if (!trl::toOemName(name, oem)) {
        lastFileError = FERR_NOT_FOUND;
        return false;
    }
    trl::OpenRecord* open = trl::reserveOpen(slot);
    if (!open) return false;
    if (write && !takeWriteLock(*lib, slot)) {
        trl::dropOpen(*open);
        lastFileError = FERR_LIBRARY_LOCKED;
        return false;
    }
    open->writeLock = write;
    trl::LibView view = lib->view();
    trl::Status begun = trl::beginView(view);
    std::uint32_t error = begun == trl::Status::ok ? 0 : trl::errorFor(view, begun);
    if (error == 0)
        error = trl::openMember(view, oem, openFlags, trl::defaultMemberSize(), lib->readOnly, slot,
                                open->state, &lib->layoutGuard);
    if (error != 0) {
        if (write) dropWriteLock(*lib);
        trl::dropOpen(*open);
        lastFileError = error;
        return false;
    }
    slot.library = lib;
    ++lib->openCount;
    return true;
}

void memberClose(FileSlot& slot) noexcept {
    lastFileError = 0;
    const Bound b = boundSlot(slot);
    if (!b.lib) return;
    trl::LibView view = b.lib->view();
    trl::Status begun = trl::beginView(view);
    lastFileError = begun == trl::Status::ok
                        ? trl::closeMember(view, slot, b.open->state, b.lib->readOnly)
                        : trl::errorFor(view, begun);
    finishClose(*b.lib, *b.open);
}

bool memberRelease(FileSlot& slot) noexcept {
    lastFileError = 0;
    const Bound b = boundSlot(slot);
    if (!b.lib) return false;
    if (!b.open->writeLock) {
        lastFileError = FERR_WRITE_DENIED;
        return false;
    }
    trl::LibView view = b.lib->view();
    trl::Status begun = trl::beginView(view);
    lastFileError = begun == trl::Status::ok ? trl::releaseMember(view, slot, b.open->state)
                                             : trl::errorFor(view, begun);
    finishClose(*b.lib, *b.open);
    return lastFileError == 0;
}

// Starts work on the library file; on failure the reason is left in lastFileError.
static bool beginViewOrFail(trl::LibView& view) noexcept {
    const trl::Status begun = trl::beginView(view);
    if (begun == trl::Status::ok) return true;
    lastFileError = trl::errorFor(view, begun);
    return false;
}

int memberRead(FileSlot& slot, void* buffer, int n) noexcept {
    lastFileError = 0;
    const Bound b = boundSlot(slot);
    if (!b.lib || !buffer || n <= 0) return 0;
    trl::LibView view = b.lib->view();
    if (!beginViewOrFail(view)) return 0;
    std::uint32_t error = 0;
    const std::int64_t got = trl::readFollowing(view, slot, b.open->state, buffer, n, error);
    lastFileError = error;
    return got < 0 ? 0 : static_cast<int>(got);
}

int memberWrite(FileSlot& slot, const void* buffer, int n) noexcept {
    lastFileError = 0;
    const Bound b = boundSlot(slot);
    if (!b.lib || !buffer || n <= 0) return 0;
    trl::LibView view = b.lib->view();
    if (!beginViewOrFail(view)) return 0;
    std::uint32_t error = 0;
    const std::int64_t put = trl::writeMember(view, slot, buffer, n, trl::localStamp(), error);
    lastFileError = error;
    return put < 0 ? 0 : static_cast<int>(put);
}

bool memberSeek(FileSlot& slot, int origin, std::int64_t offset) noexcept {
    lastFileError = 0;
    const Bound b = boundSlot(slot);
    if (!b.lib) return false;
    trl::LibView view = b.lib->view();
    if (!beginViewOrFail(view)) return false;
    // From the end means from the member's size as it is now.
    std::uint32_t error = trl::followMember(view, slot, b.open->state);
    if (error != 0) {
        lastFileError = error;
        return false;
    }
    const bool ok = trl::seekMember(view, slot, origin, offset, error);
    lastFileError = error;
    return ok;
}

bool memberSetSize(FileSlot& slot, std::int64_t n) noexcept {
    lastFileError = 0;
    const Bound b = boundSlot(slot);
    if (!b.lib) return false;
    trl::LibView view = b.lib->view();
    if (!beginViewOrFail(view)) return false;
    std::uint32_t error = 0;
    const bool ok = trl::setMemberSize(view, slot, n, trl::localStamp(), error);
    lastFileError = error;
    return ok;
}
