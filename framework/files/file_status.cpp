// Status of files and members by path: stamps, attributes, owners and deletion, each through a
// short open of the path; plus the conversion between FileStamp and the runtime's time values.
#include "file_internal.h"
#include "file_layer.h"
#include "library/library.h"
#include "path_forms.h"

#include <io.h>
#include <sys/stat.h>
#include <sys/utime.h>

#include <cstdio>
#include <ctime>
#include <cwchar>

namespace files_detail {

bool stampFromTime(std::int64_t t, FileStamp& out) noexcept {
    __time64_t value = t;
    std::tm local{};
    if (_localtime64_s(&local, &value) != 0) return false;
    if (local.tm_year < 0 || local.tm_year > 255) return false;
    out = FileStamp{
        static_cast<std::uint8_t>(local.tm_mday), static_cast<std::uint8_t>(local.tm_mon + 1),
        static_cast<std::uint8_t>(local.tm_year), static_cast<std::uint8_t>(local.tm_hour),
        static_cast<std::uint8_t>(local.tm_min),  static_cast<std::uint8_t>(local.tm_sec)};
    return true;
}

std::int64_t timeFromStamp(const FileStamp& stamp) noexcept {
    std::tm local{};
    local.tm_mday = stamp.day;
    local.tm_mon = stamp.month - 1;
    local.tm_year = stamp.year;
    local.tm_hour = stamp.hour;
    local.tm_min = stamp.minute;
    local.tm_sec = stamp.second;
    local.tm_isdst = -1; // let the runtime decide, so converting back gives the same stamp
    return _mktime64(&local);
}

} // namespace files_detail

using namespace files_detail;

namespace {

bool isMember(const FileSlot& s) {
    return !(s.state & kSlotDisk);
}

// Opens for a status change; refuses a member that belongs to another owner id.
bool statusOpen(FileHandle& h, const wchar_t* path) {
    if (!fileOpen(h, path, FO_STATUS)) return false;
    const std::uint16_t owner = h->record.owner;
    if (isMember(*h) && owner != 0 && owner != currentOwnerId) {
        fileClose(h, false);
        lastFileError = FERR_OWNER;
        return false;
    }
    return true;
}

} // namespace

int fileDelete(const wchar_t* path) noexcept {
    if (!path) return -1;
    wchar_t dir[kDirChars], base[kNameChars], ext[kNameChars];
    if (pathSplit(path, dir, base, ext) && isLibraryDirectory(dir)) {
        trimTrailing(dir, L'\\');
        LayerLock lock; // the library's descriptor stays ours until the deletion is done
        // Only an existing library, and in it only an existing member: deleting creates nothing.
        if (LibraryDescriptor* lib = libOpen(dir)) {
            wchar_t member[2 * kNameChars];
            const std::size_t baseLength = std::wcslen(base);
            std::wmemcpy(member, base, baseLength);
            std::wmemcpy(member + baseLength, ext, std::wcslen(ext) + 1);
            return memberDelete(lib, member) ? 0 : -1;
        }
    }
    // A disk file is checked for write access without truncating it: a file that then cannot
    // be removed keeps its content.
    FileHandle h = nullptr;
    if (!fileOpen(h, path, FO_READWRITE)) return -1;
    fileClose(h, true);
    return _wremove(path) == 0 ? 0 : -1;
}

int fileGetStamp(const wchar_t* path, FileStamp& stamp) noexcept {
    FileHandle h = nullptr;
    if (!fileOpen(h, path, FO_READ)) return 1;
    stamp = h->record.stamp;
    fileClose(h, true);
    return 0;
}

int fileSetStamp(const wchar_t* path, const FileStamp& stamp) noexcept {
    FileHandle h = nullptr;
    if (!fileOpen(h, path, FO_READWRITE)) return 1;
    if (isMember(*h)) {
        h->record.stamp = stamp;
        return fileClose(h, true) ? 0 : 1;
    }
    __utimbuf64 times{};
    times.actime = times.modtime = timeFromStamp(stamp);
    const int result = times.modtime < 0 ? -1 : _futime64(h->fd, &times);
    fileClose(h, true);
    return result;
}

bool fileSetAttributes(const wchar_t* path, unsigned mask, bool set) noexcept {
    lastFileError = 0;
    FileHandle h = nullptr;
    if (!statusOpen(h, path)) return false;
    if (isMember(*h)) {
        const auto bits = static_cast<std::uint16_t>(mask & A_SETTABLE);
        if (set)
            h->record.attributes |= bits;
        else
            h->record.attributes &= static_cast<std::uint16_t>(~bits);
        return fileClose(h, true);
    }
    struct _stat64 st {};
    const bool known = _fstat64(h->fd, &st) == 0;
    fileClose(h, true);
    if (!known) return false;
    int mode = st.st_mode & (_S_IREAD | _S_IWRITE);
    if (mask & A_READABLE) mode = set ? (mode | _S_IREAD) : (mode & ~_S_IREAD);
    if (mask & A_WRITABLE) mode = set ? (mode | _S_IWRITE) : (mode & ~_S_IWRITE);
    return _wchmod(path, mode) == 0;
}

bool fileSetOwner(const wchar_t* path, std::uint16_t owner) noexcept {
    FileHandle h = nullptr;
    if (!statusOpen(h, path)) return false;
    h->record.owner = owner;
    return fileClose(h, true);
}

std::uint16_t setOwnerId(std::uint16_t owner) noexcept {
    const std::uint16_t previous = currentOwnerId;
    currentOwnerId = owner;
    return previous;
}
