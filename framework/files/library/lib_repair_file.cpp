// libRepair on a library file: the repair runs only on a handle that shares the file with nobody,
// which the system grants only while no other handle to it exists in any process.
#include "lib_repair.h"
#include "lib_win32.h"

bool libRepair(const wchar_t* path, LibRepairReport* report) noexcept {
    lastFileError = 0;
    wchar_t full[kFullPathChars];
    if (!trl::libraryFullPath(path, full)) {
        lastFileError = FERR_NOT_FOUND;
        return false;
    }
    if (LibraryDescriptor* cached = trl::cachedLibrary(full); cached && libRelease(cached) == 0) {
        lastFileError = FERR_LIBRARY_IN_USE; // a member of it is open here
        return false;
    }
    plwin::UniqueFile file{::CreateFileW(full, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (!file) {
        const DWORD error = ::GetLastError();
        lastFileError = error == ERROR_SHARING_VIOLATION ? FERR_LIBRARY_IN_USE
                        : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                            ? FERR_NOT_FOUND
                            : error;
        return false;
    }
    trl::Layout layout;
    if (!trl::readLibraryHeader(file.get(), layout)) return false;
    trl::FileStore store; // no view: the repair reads each byte about once
    store.handle = file.get();
    trl::LibView view{store, layout, 0};
    trl::RepairReport done;
    trl::Status s = trl::beginView(view);
    if (s == trl::Status::kOk) s = trl::repairLibrary(view, done);
    if (s != trl::Status::kOk) {
        lastFileError = trl::errorFor(view, s);
        return false;
    }
    if (!store.flush()) {
        lastFileError = store.lastError();
        return false;
    }
    if (report)
        *report = LibRepairReport{done.entriesCleared, done.bytesReturned, done.freeRegions};
    return true;
}
