// Types shared by the file layer, the library files and the text files: the open-file slot, open
// flags, attribute bits, stamps, the last-error value with its codes and the directory-search
// record. Needs no windows.h, so the pure parts of the layer build natively as well.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- capacities -------------------------------------------------------------------------------
inline constexpr int kFileSlotCount = 15;  // open-file slots, process-wide
inline constexpr int kBufferSize = 8192;   // buffer size after every open
inline constexpr int kDirChars = 384;      // directory part: 383 characters + NUL
inline constexpr int kNameChars = 128;     // base name or extension: 127 characters + NUL
inline constexpr int kComposedChars = 641; // composed path: 640 characters + NUL
inline constexpr int kFullPathChars = 644; // normalised full path: 643 characters + NUL
inline constexpr int kFindNameChars = 256; // name in a FindRecord
inline constexpr int kOsNameChars = 260;   // name in the operating system's find data

// ---- open flags (16-bit) ----------------------------------------------------------------------
inline constexpr std::uint16_t FO_READ = 0x0000; // none of write, read-write, append
inline constexpr std::uint16_t FO_WRITE = 0x0001;
inline constexpr std::uint16_t FO_READWRITE = 0x0002;
inline constexpr std::uint16_t FO_TEXT = 0x0004;
inline constexpr std::uint16_t FO_APPEND = 0x0008;
inline constexpr std::uint16_t FO_STATUS = 0x0010;
inline constexpr std::uint16_t FO_CLAIM = 0x0020;
inline constexpr std::uint16_t FO_DENY_READ = 0x0040;
inline constexpr std::uint16_t FO_DENY_WRITE = 0x0080;
inline constexpr std::uint16_t FO_UNBUFFERED = 0x0100;
inline constexpr std::uint16_t FO_NO_SEARCH = 0x0200;
inline constexpr std::uint16_t FO_SAFE_SAVE = 0x0400;
inline constexpr std::uint16_t FO_UTF16 = 0x0800;
inline constexpr std::uint16_t FO_ANSI = 0x1000;
inline constexpr std::uint16_t FO_OEM = 0x2000;
inline constexpr std::uint16_t FO_WRITE_ACCESS = FO_WRITE | FO_READWRITE | FO_APPEND;

// ---- slot state word --------------------------------------------------------------------------
inline constexpr std::uint16_t kSlotInUse = 0x0001;
inline constexpr std::uint16_t kSlotDisk = 0x0002; // clear for a member
inline constexpr std::uint16_t kSlotOem = 0x0010;
inline constexpr std::uint16_t kSlotUnicode = 0x0020;
inline constexpr std::uint16_t kSlotBigEndian = 0x0040; // with kSlotUnicode
inline constexpr std::uint16_t kSlotUtf8 = 0x0080;      // with kSlotUnicode
inline constexpr int kSlotMarkShift = 9;                // bits 9-11: byte-order mark length
inline constexpr std::uint16_t kSlotMarkMask = 0x0E00;

// ---- slot buffer state ------------------------------------------------------------------------
inline constexpr std::uint8_t kBufferOwned = 0x01;   // allocated by the layer, freed at close
inline constexpr std::uint8_t kBufferRead = 0x02;    // holds read-ahead
inline constexpr std::uint8_t kBufferPending = 0x04; // holds pending writes

// ---- attribute bits (member record, directory search) -----------------------------------------
inline constexpr std::uint16_t A_OPEN_WRITE = 0x0001;
inline constexpr std::uint16_t A_IN_USE = 0x0002;
inline constexpr std::uint16_t A_TEXT = 0x0004;
inline constexpr std::uint16_t A_SPARE = 0x0008;
inline constexpr std::uint16_t A_CLAIMED = 0x0010;
inline constexpr std::uint16_t A_READABLE = 0x0020;
inline constexpr std::uint16_t A_WRITABLE = 0x0040;
inline constexpr std::uint16_t A_DIRECTORY = 0x0080; // directory search results only
inline constexpr std::uint16_t A_LIBRARY = 0x0100;   // a library file shown as a directory
inline constexpr std::uint16_t A_SETTABLE = 0x0078;  // what fileSetAttributes may change

// ---- error codes (bit 29 marks them as ours) --------------------------------------------------
inline constexpr std::uint32_t FERR_WRITE_DENIED = 0x200003E9;
inline constexpr std::uint32_t FERR_READ_DENIED = 0x200003EA;
inline constexpr std::uint32_t FERR_NOT_READABLE = 0x200003EB;
inline constexpr std::uint32_t FERR_READ_ONLY = 0x200003EC;
inline constexpr std::uint32_t FERR_OWNER = 0x200003EF;
inline constexpr std::uint32_t FERR_WRITER_OPEN = 0x200003F0;
inline constexpr std::uint32_t FERR_NO_LIBRARY = 0x200003F2;
inline constexpr std::uint32_t FERR_HAS_BUFFER = 0x200003F3;
inline constexpr std::uint32_t FERR_CLAIMED = 0x200003F4;
inline constexpr std::uint32_t FERR_LIBRARY_LOCKED = 0x200003F5;
inline constexpr std::uint32_t FERR_DENY_WRITE = 0x200003F6;
inline constexpr std::uint32_t FERR_DENY_READ = 0x200003F7;
inline constexpr std::uint32_t FERR_NOT_FOUND = 0x200003F8;
inline constexpr std::uint32_t FERR_DISK_FULL = 0x20000070;

// The layer's reason for the last failure; one process-wide value.
inline std::uint32_t lastFileError = 0;
// Owner id that status operations compare members against (0 at start).
inline std::uint16_t currentOwnerId = 0;

// ---- seek origins -----------------------------------------------------------------------------
inline constexpr int kSeekStart = 0;
inline constexpr int kSeekCurrent = 1;
inline constexpr int kSeekEnd = 2;

// 6-byte local time stamp: one unsigned byte each.
struct FileStamp {
    std::uint8_t day;    // 1-31
    std::uint8_t month;  // 1-12
    std::uint8_t year;   // years since 1900
    std::uint8_t hour;   // 0-23
    std::uint8_t minute; // 0-59
    std::uint8_t second; // 0-59
};
static_assert(sizeof(FileStamp) == 6);

// Bytes 38..65 of a library DirectoryEntry, little-endian on disk (as in memory on x86).
struct MemberRecord {
    std::int32_t dataOffset;
    std::int32_t size;
    std::int32_t capacity;
    FileStamp stamp;
    std::uint16_t reserved;
    std::uint16_t owner;
    std::uint16_t attributes;
    std::uint16_t denyReadCount;
    std::uint16_t denyWriteCount;
};
static_assert(sizeof(MemberRecord) == 28);
static_assert(offsetof(MemberRecord, stamp) == 12);
static_assert(offsetof(MemberRecord, reserved) == 18);
static_assert(offsetof(MemberRecord, owner) == 20);
static_assert(offsetof(MemberRecord, attributes) == 22);
static_assert(offsetof(MemberRecord, denyWriteCount) == 26);

struct LibraryDescriptor; // the library files' cache entry

// What the close of a member open needs; the slot holding the open owns it, so it lives and ends
// with that open.
struct MemberOpenState {
    MemberRecord base{}; // the entry's record as this open left it on disk
    bool countedDenyRead = false;
    bool countedDenyWrite = false;
    bool writeLock = false; // this open holds its library's write lock
    // The name as stored, so a reader can tell its entry was given to another member.
    std::uint8_t nameLength = 0;
    std::uint8_t name[38] = {};
};

// One open file: a disk file (fd) or a member of a library file (library).
struct FileSlot {
    int fd = -1;                          // disk file: runtime file descriptor
    LibraryDescriptor* library = nullptr; // member: its library
    std::uint16_t openFlags = 0;
    std::uint16_t state = 0;
    std::int64_t position = 0;      // member only: absolute position in the library file
    std::int64_t entryPosition = 0; // member only: where its DirectoryEntry lies
    MemberRecord record{};          // disk file: only stamp, owner and attributes are used
    MemberOpenState member{};       // member only
    std::uint8_t* buffer = nullptr;
    std::uint32_t bufferSize = 0; // 0 = unbuffered
    std::uint32_t bufferCount = 0;
    std::uint32_t bufferIndex = 0;
    std::uint8_t bufferState = 0;
    std::uint8_t pushBack[2] = {};
    std::uint8_t pushBackCount = 0;
    std::uint32_t codePage = 0;
    // Text reading and writing across calls: the low half of a character above the Basic
    // Multilingual Plane still to be delivered, and a high surrogate waiting for its low half.
    std::uint16_t pendingLow = 0;
    std::uint16_t pendingHigh = 0;
    wchar_t saveTarget[kFullPathChars] = {};    // empty: no saving through a temporary file
    wchar_t temporaryPath[kFullPathChars] = {}; // the file written instead
};

// A handle is a reference to one slot; fileClose clears it.
using FileHandle = FileSlot*;

// The operating system's part of a directory-search result.
struct OsFindData {
    std::uint32_t attributes;
    std::int64_t creationTime; // seconds since 1970 (UTC), -1 when unknown
    std::int64_t accessTime;
    std::int64_t writeTime;
    std::uint64_t size;
    wchar_t name[kOsNameChars];
};

inline constexpr std::uint8_t kFindKindDisk = 0x01; // FindRecord::searchKind
inline constexpr std::uint16_t kFindAttributeDirectories = 0x10;

// One directory search (findFirst/findNext/findClose).
struct FindRecord {
    wchar_t name[kFindNameChars];
    wchar_t extension[kNameChars];
    wchar_t directory[kDirChars];
    int maxNameLength;
    std::uint16_t searchAttributes; // kFindAttributeDirectories: include directories
    // Library search position.
    std::int32_t entryIndex;
    std::int16_t bucketIndex; // -1: one bucket only
    std::int32_t blockOffset;
    LibraryDescriptor* library;
    wchar_t pattern[kFindNameChars]; // name and extension of the search path
    std::uint8_t searchKind;
    // Status: raw attribute byte (the system's, or the 4 bytes at entry offset 56 of a member)
    // followed by the result's attribute word.
    std::uint8_t rawStatus[4];
    std::uint16_t attributes;
    FileStamp stamp;
    OsFindData found;           // for a member: size (high half 0) and name
    std::intptr_t searchHandle; // -1: none
};
