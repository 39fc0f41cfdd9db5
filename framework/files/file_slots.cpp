// The 15 open-file slots: opening disk files and library members under the layer's lock, the
// directory list search, closing with the commit or discard of a temporary save file.
#include "file_internal.h"
#include "file_layer.h"
#include "library/library.h"
#include "path_forms.h"
#include "../../platform/win32/stale_temporaries.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

FileSlot fileSlots[kFileSlotCount];
wchar_t tempDirectory[kDirChars] = {};

// The critical section behind files_detail::LayerLock.
class OpenLock {
  public:
    OpenLock() noexcept { InitializeCriticalSection(&cs_); }
    ~OpenLock() { DeleteCriticalSection(&cs_); }
    OpenLock(const OpenLock&) = delete;
    OpenLock& operator=(const OpenLock&) = delete;
    void enter() noexcept { EnterCriticalSection(&cs_); }
    void leave() noexcept { LeaveCriticalSection(&cs_); }

  private:
    CRITICAL_SECTION cs_;
};
OpenLock openLock;

constexpr DWORD kFilenameTooLong = ERROR_FILENAME_EXCED_RANGE;

std::uint32_t osErrorOfOpen() {
    // openDisk zeroes _doserrno before the open, so a nonzero value belongs to that open;
    // GetLastError is only the fallback.
    const DWORD doserr = static_cast<DWORD>(_doserrno);
    const DWORD err = doserr ? doserr : GetLastError();
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return FERR_NOT_FOUND;
    return err;
}

bool copyPath(wchar_t* out, std::size_t cap, const wchar_t* from) {
    const std::size_t n = std::wcslen(from);
    // A path that does not fit is refused rather than cut, since a cut one could name another
    // file. The capacity includes the NUL: 10 takes at most 9 characters.
    if (n >= cap) return false;
    std::wmemcpy(out, from, n + 1);
    return true;
}

// A safe-save target must be writable: an existing one not read-only, a missing one creatable.
bool targetWritable(const wchar_t* path) {
    const DWORD attrs = GetFileAttributesW(path);
    if (attrs != INVALID_FILE_ATTRIBUTES)
        return !(attrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
    int fd = -1;
    // A missing target is tested by creating it. _O_EXCL makes this fail if a file has appeared
    // since the attribute query, so the removal below only hits the file created here.
    if (_wsopen_s(&fd, path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0)
        return false;
    _close(fd);
    _wremove(path);
    return true;
}

constexpr wchar_t kSavePrefix[] = L"SAV";

// Creates a unique temporary file ("SAV" prefix) in `dir`, first removing the ones killed saves
// left there; false leaves `out` empty.
bool makeTemporaryIn(const wchar_t* dir, wchar_t* out) {
    out[0] = 0;
    if (!dir[0]) return false;
    plwin::removeStaleTemporaries(dir, kSavePrefix);
    wchar_t name[MAX_PATH] = {};
    if (!GetTempFileNameW(dir, kSavePrefix, 0, name)) return false;
    if (copyPath(out, kFullPathChars, name)) return true;
    DeleteFileW(name);
    out[0] = 0;
    return false;
}

// The temporary file of a save to `target`: in the temporary directory, else in the target's own
// folder (which also makes the replacement a rename on one volume). False only when neither can
// hold one; the target itself is then written.
bool makeTemporary(const wchar_t* target, wchar_t* out) {
    wchar_t dir[kDirChars] = {};
    if (tempDirectory[0]) {
        std::wmemcpy(dir, tempDirectory, kDirChars);
        if (!pathDirForm(dir, kDirChars)) dir[0] = 0;
    } else {
        const DWORD n = GetTempPathW(kDirChars, dir);
        if (n == 0 || n >= static_cast<DWORD>(kDirChars)) dir[0] = 0;
    }
    if (makeTemporaryIn(dir, out)) return true;
    wchar_t full[kFullPathChars], base[kNameChars], ext[kNameChars];
    if (!fileFullPath(target, full, kFullPathChars) || !pathSplit(full, dir, base, ext))
        return false;
    return makeTemporaryIn(dir, out);
}

bool openMember(FileSlot& s, const wchar_t* dir, const wchar_t* base, const wchar_t* ext,
                unsigned flags, bool& handled) {
    wchar_t libPathBuf[kDirChars];
    std::wmemcpy(libPathBuf, dir, kDirChars);
    trimTrailing(libPathBuf, L'\\');
    LibraryDescriptor* lib = libOpen(libPathBuf);
    // A file that is not a library can hold neither members nor disk files: its own reason.
    handled = !lib && lastFileError == FERR_NOT_LIBRARY;
    if (handled) return false;
    if (!lib && (flags & (FO_WRITE | FO_APPEND))) {
        // Another process may make the same library at the same moment; its library is used.
        (void)libCreateDefault(libPathBuf);
        lib = libOpen(libPathBuf);
        handled = !lib && lastFileError == FERR_NOT_LIBRARY;
        if (handled) return false;
    }
    if (!lib) {
        lastFileError = 0; // no library here: the path is tried as a disk file
        return false;
    }
    handled = true;
    wchar_t member[kComposedChars];
    const std::size_t baseLen = std::wcslen(base);
    std::wmemcpy(member, base, baseLen);
    std::wmemcpy(member + baseLen, ext, std::wcslen(ext) + 1);
    if (!memberOpen(lib, s, member, flags)) return false;
    s.openFlags = static_cast<std::uint16_t>(flags);
    s.state = kSlotInUse;
    s.fd = -1;
    return true;
}

bool openDisk(FileSlot& s, const wchar_t* path, unsigned flags) {
    const wchar_t* openPath = path;
    if (flags & FO_SAFE_SAVE) {
        if (!targetWritable(path)) {
            lastFileError = FERR_READ_ONLY;
            return false;
        }
        if (!copyPath(s.saveTarget, kFullPathChars, path)) {
            lastFileError = kFilenameTooLong;
            return false;
        }
        if (makeTemporary(path, s.temporaryPath))
            openPath = s.temporaryPath;
        else
            s.saveTarget[0] = 0;
    }
    int oflag = _O_BINARY | _O_NOINHERIT;
    // Appending text reads the byte-order mark first, so that it continues in the file's form.
    const bool appendText = (flags & FO_APPEND) && (flags & FO_TEXT);
    if ((flags & FO_READWRITE) || appendText)
        oflag |= _O_RDWR;
    else if (flags & (FO_WRITE | FO_APPEND))
        oflag |= _O_WRONLY;
    else
        oflag |= _O_RDONLY;
    if (flags & FO_WRITE) oflag |= _O_CREAT | _O_TRUNC;
    if (flags & FO_APPEND) oflag |= _O_APPEND;
    if (openPath == s.temporaryPath) oflag |= _O_TRUNC; // starts empty whatever the flags
    int share = _SH_DENYNO;
    const bool denyRead = flags & FO_DENY_READ, denyWrite = flags & FO_DENY_WRITE;
    if (denyRead && denyWrite)
        share = _SH_DENYRW;
    else if (denyRead)
        share = _SH_DENYRD;
    else if (denyWrite)
        share = _SH_DENYWR;
    _doserrno = 0;
    int fd = -1;
    if (_wsopen_s(&fd, openPath, oflag, share, _S_IREAD | _S_IWRITE) != 0 || fd < 0) {
        lastFileError = osErrorOfOpen();
        if (s.temporaryPath[0]) DeleteFileW(s.temporaryPath);
        return false;
    }
    s.fd = fd;
    s.state = kSlotInUse | kSlotDisk;
    s.openFlags = static_cast<std::uint16_t>(flags);
    s.record = MemberRecord{};
    s.record.attributes = A_READABLE;
    if (flags & FO_TEXT) s.record.attributes |= A_TEXT;
    struct _stat64 st {};
    if (_fstat64(fd, &st) == 0) {
        if (st.st_mode & _S_IWRITE) s.record.attributes |= A_WRITABLE;
        files_detail::stampFromTime(st.st_mtime, s.record.stamp);
    }
    return true;
}

bool openLocked(FileSlot& s, const wchar_t* path, unsigned flags) {
    wchar_t dir[kDirChars], base[kNameChars], ext[kNameChars];
    if (!pathSplit(path, dir, base, ext)) {
        lastFileError = kFilenameTooLong;
        return false;
    }
    if (isLibraryDirectory(dir)) {
        bool handled = false;
        if (openMember(s, dir, base, ext, flags, handled)) return true;
        // Reached without a library, the path is an ordinary one, such as a file in a disk folder
        // whose name looks like a library's.
        if (handled) return false;
    }
    return openDisk(s, path, flags);
}

} // namespace

namespace files_detail {
FileSlot* slotTable() noexcept {
    return fileSlots;
}

LayerLock::LayerLock() noexcept {
    openLock.enter();
}

LayerLock::~LayerLock() {
    openLock.leave();
}
} // namespace files_detail

using namespace files_detail;

bool fileOpen(FileHandle& h, const wchar_t* path, unsigned flags) noexcept {
    h = nullptr;
    if (!path) return false;
    LayerLock lock;
    lastFileError = 0;
    FileSlot* slot = nullptr;
    for (FileSlot& s : fileSlots)
        if (!(s.state & kSlotInUse)) {
            slot = &s;
            break;
        }
    if (!slot) return false;
    *slot = FileSlot{};
    if (!openLocked(*slot, path, flags)) {
        *slot = FileSlot{};
        return false;
    }
    slot->bufferSize = (flags & FO_UNBUFFERED) ? 0 : kBufferSize;
    if (flags & FO_TEXT) textSetup(*slot);
    h = slot;
    return true;
}

bool fileOpenSearch(FileHandle& h, const wchar_t* path, unsigned flags,
                    const wchar_t* directoryList) noexcept {
    if (fileOpen(h, path, flags)) return true;
    if (!directoryList || (flags & FO_NO_SEARCH) || std::wcschr(path, L'\\')) return false;
    const std::uint32_t firstError = lastFileError;
    const wchar_t* cursor = directoryList;
    wchar_t dir[kDirChars];
    for (;;) {
        const int token = readToken(&cursor, L";", dir, kDirChars, true);
        if (token == kTokenNone) break;
        if (token == kTokenCut || !pathDirForm(dir, kDirChars)) continue;
        wchar_t candidate[kComposedChars];
        const std::size_t dirLen = std::wcslen(dir), pathLen = std::wcslen(path);
        if (dirLen + pathLen >= static_cast<std::size_t>(kComposedChars)) continue;
        std::wmemcpy(candidate, dir, dirLen);
        std::wmemcpy(candidate + dirLen, path, pathLen + 1);
        if (fileOpen(h, candidate, flags)) return true;
    }
    lastFileError = firstError;
    return false;
}

bool fileClose(FileHandle& h, bool commit, const Committer* committer) noexcept {
    if (!h) return false;
    FileSlot& s = *h;
    h = nullptr;
    if (!(s.state & kSlotInUse)) return false;
    if (s.openFlags & FO_TEXT) textFinish(s);
    const bool written = syncBuffer(s);
    bool result = true;
    if (!(s.state & kSlotDisk)) {
        const std::uint32_t writeError = lastFileError;
        bool closed = false;
        {
            LayerLock lock; // the close changes the library's open count
            closed = memberClose(s);
        }
        // Last bytes that did not reach the library, or an entry that did not take the member's
        // size and stamp: either way the member is not as written. The first failure is reported.
        if (!written && closed) lastFileError = writeError;
        result = written && closed;
    } else {
        // A save replaces its target only with bytes that are on the disk: after a power loss
        // the target is then the old file or the new one, never a new length over zeros.
        const bool saving = s.saveTarget[0] && s.temporaryPath[0] && commit && written;
        const bool flushed = !saving || _commit(s.fd) == 0;
        if (!flushed) lastFileError = GetLastError();
        const bool closed = _close(s.fd) == 0;
        result = written && flushed && closed;
        if (s.saveTarget[0] && s.temporaryPath[0]) {
            bool replaced = false;
            if (commit && result) {
                if (committer && committer->commit) {
                    replaced = committer->commit(s.temporaryPath, s.saveTarget, committer->value);
                } else {
                    // A rename on the same volume replaces the target in one step; across
                    // volumes the system copies, and a failed copy leaves the target as it was.
                    replaced = MoveFileExW(s.temporaryPath, s.saveTarget,
                                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED |
                                               MOVEFILE_WRITE_THROUGH) != 0;
                }
            }
            // A committer that succeeded owns the temporary file from then on. After the
            // layer's own move it is normally gone; one left behind is removed.
            const bool committerOwns = replaced && committer && committer->commit;
            if (!committerOwns &&
                (!replaced || GetFileAttributesW(s.temporaryPath) != INVALID_FILE_ATTRIBUTES))
                DeleteFileW(s.temporaryPath);
            result = replaced;
        }
    }
    releaseBuffer(s);
    s = FileSlot{};
    return result;
}

int fileCloseAll() noexcept {
    int closed = 0;
    for (FileSlot& s : fileSlots) {
        if (!(s.state & kSlotInUse)) continue;
        FileHandle h = &s;
        fileClose(h, true);
        ++closed;
    }
    return closed;
}

int fileOpenCount() noexcept {
    int n = 0;
    for (const FileSlot& s : fileSlots)
        if (s.state & kSlotInUse) ++n;
    return n;
}

bool setTempDirectory(const wchar_t* path) noexcept {
    if (!path || std::wcslen(path) > static_cast<std::size_t>(kDirChars - 1)) return false;
    std::wmemcpy(tempDirectory, path, std::wcslen(path) + 1);
    return true;
}

bool fileFullPath(const wchar_t* path, wchar_t* out, std::size_t cap) noexcept {
    wchar_t current[kFullPathChars] = {}, drive[kFullPathChars] = {};
    if (!_wgetcwd(current, kFullPathChars)) return false;
    const wchar_t letter = foldUpper(path[0]);
    // Only a form such as "d:name" depends on the current directory of its drive; "d:\name" is
    // already absolute. The tests run left to right and stop at the NUL of a short path.
    if (letter >= L'A' && letter <= L'Z' && path[1] == L':' && path[2] != L'\\') {
        // _wgetdcwd numbers drives from 1 for A, so D gives 3 + 1 = 4.
        if (!_wgetdcwd(letter - L'A' + 1, drive, kFullPathChars)) return false;
    }
    return pathFullFrom(path, current, drive, out, cap);
}
