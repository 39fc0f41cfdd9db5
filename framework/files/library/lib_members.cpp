// Member operations for the file layer: the library write lock (bytes 0..13 of the library file,
// never waited for), open counts, the open's state in its slot, then the format work in
// lib_member_core.
#include "lib_win32.h"

namespace {

constexpr DWORD kLockBytes = trl::kMagicBytes;

bool takeWriteLock(LibraryDescriptor& lib) noexcept {
    // The system lock does not nest reliably within one handle, so the holder is tracked here too.
    if (lib.writeLocked) return false;
    OVERLAPPED o{};
    if (!::LockFileEx(lib.file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                      kLockBytes, 0, &o))
        return false;
    lib.writeLocked = true;
    return true;
}

void dropWriteLock(LibraryDescriptor& lib) noexcept {
    OVERLAPPED o{};
    ::UnlockFileEx(lib.file.get(), 0, kLockBytes, 0, &o);
    lib.writeLocked = false;
}

// From a write open to its close the library's view is made again only now and then (see
// FileStore::setWriting): the writer's appends would outgrow each new one at once.
void writerHolds(LibraryDescriptor& lib, bool holds) noexcept {
    lib.store.setWriting(holds);
}

// The library of a slot bound to a member, nullptr for any other slot.
LibraryDescriptor* boundLibrary(const FileSlot& slot) noexcept {
    return trl::checkedLibrary(slot.library);
}

// Ends an open: counts, lock and the slot's binding, whatever the entry write did. A writer's own
// changes keep the layout sound, so after a close that went through its digest is taken while the
// lock still keeps others out; after a failed one the next writer checks the layout again. A
// flush due now happens under the lock too, so the next writer starts on what is on the disk.
void finishClose(LibraryDescriptor& lib, FileSlot& slot, bool closed) noexcept {
    if (slot.member.writeLock) {
        if (closed) {
            trl::LibView view = lib.view();
            trl::rememberLayout(view, &lib.layoutGuard);
        }
        (void)trl::writerFinished(lib.store, lib.session, trl::flushMode());
        dropWriteLock(lib);
        writerHolds(lib, false);
    }
    if (lib.openCount > 0) --lib.openCount;
    slot.member = MemberOpenState{};
    slot.library = nullptr;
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
    if (slot.library) return false; // still bound to an open that was never closed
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
    if (write && !takeWriteLock(*lib)) {
        lastFileError = FERR_LIBRARY_LOCKED;
        return false;
    }
    if (write) writerHolds(*lib, true);
    trl::LibView view = lib->view();
    trl::Status begun = trl::beginView(view);
    std::uint32_t error = begun == trl::Status::kOk ? 0 : trl::errorFor(view, begun);
    if (error == 0)
        error = trl::openMember(view, oem, openFlags, trl::defaultMemberSize(), lib->readOnly, slot,
                                slot.member, &lib->layoutGuard);
    if (error != 0) {
        if (write) {
            dropWriteLock(*lib);
            writerHolds(*lib, false);
        }
        slot.member = MemberOpenState{};
        lastFileError = error;
        return false;
    }
    slot.member.writeLock = write;
    slot.library = lib;
    ++lib->openCount;
    return true;
}

bool memberClose(FileSlot& slot) noexcept {
    lastFileError = 0;
    LibraryDescriptor* lib = boundLibrary(slot);
    if (!lib) {
        lastFileError = FERR_NO_LIBRARY;
        return false;
    }
    trl::LibView view = lib->view();
    trl::Status begun = trl::beginView(view);
    lastFileError = begun == trl::Status::kOk
                        ? trl::closeMember(view, slot, slot.member, lib->readOnly)
                        : trl::errorFor(view, begun);
    finishClose(*lib, slot, lastFileError == 0);
    return lastFileError == 0;
}

bool memberDelete(LibraryDescriptor* library, const wchar_t* name) noexcept {
    lastFileError = 0;
    LibraryDescriptor* lib = trl::checkedLibrary(library);
    if (!lib) {
        lastFileError = FERR_NO_LIBRARY;
        return false;
    }
    if (lib->readOnly) {
        lastFileError = FERR_READ_ONLY;
        return false;
    }
    trl::OemName oem;
    if (!trl::toOemName(name, oem)) {
        lastFileError = FERR_NOT_FOUND;
        return false;
    }
    if (!takeWriteLock(*lib)) {
        lastFileError = FERR_LIBRARY_LOCKED;
        return false;
    }
    trl::LibView view = lib->view();
    trl::Status begun = trl::beginView(view);
    lastFileError = begun == trl::Status::kOk ? trl::deleteMember(view, oem, &lib->layoutGuard)
                                              : trl::errorFor(view, begun);
    if (lastFileError == 0) {
        trl::rememberLayout(view, &lib->layoutGuard);
        (void)trl::writerFinished(lib->store, lib->session, trl::flushMode());
    }
    dropWriteLock(*lib);
    return lastFileError == 0;
}

// Starts work on the library file; on failure the reason is left in lastFileError.
static bool beginViewOrFail(trl::LibView& view) noexcept {
    const trl::Status begun = trl::beginView(view);
    if (begun == trl::Status::kOk) return true;
    lastFileError = trl::errorFor(view, begun);
    return false;
}

int memberRead(FileSlot& slot, void* buffer, int n) noexcept {
    lastFileError = 0;
    LibraryDescriptor* lib = boundLibrary(slot);
    if (!lib || !buffer || n <= 0) return 0;
    trl::LibView view = lib->view();
    if (!beginViewOrFail(view)) return 0;
    std::uint32_t error = 0;
    const std::int64_t got = trl::readFollowing(view, slot, slot.member, buffer, n, error);
    lastFileError = error;
    return got < 0 ? 0 : static_cast<int>(got);
}

int memberWrite(FileSlot& slot, const void* buffer, int n) noexcept {
    lastFileError = 0;
    LibraryDescriptor* lib = boundLibrary(slot);
    if (!lib || !buffer || n <= 0) return 0;
    trl::LibView view = lib->view();
    if (!beginViewOrFail(view)) return 0;
    std::uint32_t error = 0;
    const std::int64_t put = trl::writeMember(view, slot, buffer, n, trl::localStamp(), error);
    lastFileError = error;
    return put < 0 ? 0 : static_cast<int>(put);
}

bool memberSeek(FileSlot& slot, int origin, std::int64_t offset) noexcept {
    lastFileError = 0;
    LibraryDescriptor* lib = boundLibrary(slot);
    if (!lib) return false;
    trl::LibView view = lib->view();
    if (!beginViewOrFail(view)) return false;
    // From the end means from the member's size as it is now.
    std::uint32_t error = trl::followMember(view, slot, slot.member);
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
    LibraryDescriptor* lib = boundLibrary(slot);
    if (!lib) return false;
    trl::LibView view = lib->view();
    if (!beginViewOrFail(view)) return false;
    std::uint32_t error = 0;
    const bool ok = trl::setMemberSize(view, slot, n, trl::localStamp(), error);
    lastFileError = error;
    return ok;
}
