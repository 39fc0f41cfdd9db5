// The on-disk layout of a library file: header, bucket table, directory blocks and entries, free
// region records, byte-exact and little-endian, plus the name hash and name comparison. No system
// calls; everything here works on byte arrays.
#pragma once

#include "../file_types.h"

#include <cstddef>
#include <cstdint>

namespace trl {

inline constexpr char kMagic[] = "ZENTLIB 004";
inline constexpr int kMagicBytes = 14;
inline constexpr int kHeaderBytes = 30;
inline constexpr int kFreeHeadOffset = 14;
inline constexpr int kEntryBytes = 66;
inline constexpr int kNameBytes = 38;
inline constexpr int kLookupNameBytes = 37; // the name field keeps room for its NUL
inline constexpr int kRecordOffset = 38;    // the MemberRecord inside an entry
inline constexpr int kRecordBytes = 28;
inline constexpr int kEntryAttributesOffset = 60;
inline constexpr int kFreeRecordBytes = 12;
inline constexpr std::int64_t kMaxLibraryBytes = 0x7FFFFFFF; // offsets are signed 32-bit

// What an operation on the format found. `ioFailed` carries the store's own error.
enum class Status { kOk, kNotFound, kNotLibrary, kDamaged, kIoFailed, kDiskFull, kNoMemory };

struct LibParams {
    int maxNameLength = 36;
    int entriesPerBlock = 32;
    int slack = 512;
    int bucketCount = 3;
};

// Header parameters together with the offsets derived from them.
struct Layout {
    LibParams params;
    std::int64_t tableEnd = kHeaderBytes; // first byte after header and bucket table
    std::int64_t blockBytes = 0;
    bool valid = false; // parameters a library can be walked with
};

// Derives the offsets; `valid` is false for parameters no library can have.
Layout makeLayout(const LibParams& params) noexcept;

// Little-endian access to byte arrays.
std::uint16_t get16(const std::uint8_t* p) noexcept;
std::int32_t get32(const std::uint8_t* p) noexcept;
void put16(std::uint8_t* p, std::uint16_t v) noexcept;
void put32(std::uint8_t* p, std::int32_t v) noexcept;

// Header: encodes magic, free head, reserved 0 and the parameters (the bucket count as given).
void encodeHeader(const LibParams& params, std::int32_t freeHead,
                  std::uint8_t out[kHeaderBytes]) noexcept;
// True when the 14-byte magic field holds "ZENTLIB 004" (ASCII case ignored).
bool magicMatches(const std::uint8_t* magic) noexcept;
// The parameters of a header whose magic has been checked.
LibParams decodeParams(const std::uint8_t in[kHeaderBytes]) noexcept;

struct DirEntry {
    std::uint8_t name[kNameBytes] = {};
    MemberRecord record{};
};
void encodeRecord(const MemberRecord& record, std::uint8_t out[kRecordBytes]) noexcept;
MemberRecord decodeRecord(const std::uint8_t in[kRecordBytes]) noexcept;
void encodeEntry(const DirEntry& entry, std::uint8_t out[kEntryBytes]) noexcept;
DirEntry decodeEntry(const std::uint8_t in[kEntryBytes]) noexcept;

// One 12-byte free region record.
struct FreeRecord {
    std::int32_t next = 0;
    std::int32_t length = 0;
    std::int32_t previous = 0;
};
void encodeFree(const FreeRecord& record, std::uint8_t out[kFreeRecordBytes]) noexcept;
FreeRecord decodeFree(const std::uint8_t in[kFreeRecordBytes]) noexcept;

// A member name in the library's 8-bit form, at most 38 bytes, never NUL-terminated here.
struct OemName {
    std::uint8_t bytes[kNameBytes] = {};
    std::size_t length = 0;
};
// Length of a stored name: up to its NUL, at most the field.
std::size_t storedNameLength(const std::uint8_t field[kNameBytes]) noexcept;
// Byte comparison with only ASCII a-z folded to upper case.
bool namesEqual(const std::uint8_t* a, std::size_t aLength, const std::uint8_t* b,
                std::size_t bLength) noexcept;
// Rotate-left-11-and-add over the folded bytes.
std::uint32_t libHash(const std::uint8_t* name, std::size_t length) noexcept;
int bucketOf(const std::uint8_t* name, std::size_t length, int bucketCount) noexcept;

} // namespace trl
