// Encoding and decoding of the library file's records, the name hash and name comparison.
#include "lib_format.h"

#include <cstring>

namespace trl {
namespace {

// Bytes outside a-z pass through unchanged, so codes above 0x7F are compared and hashed exactly as
// stored.
std::uint8_t foldAscii(std::uint8_t c) noexcept {
    return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

} // namespace

// The offsets are computed even for unusable parameters, so callers must check valid. The defaults
// give tableEnd 30 + 4 * 3 = 42 and blockBytes 32 * 66 + 4 = 2116.
Layout makeLayout(const LibParams& params) noexcept {
    Layout layout;
    layout.params = params;
    // A single bucket has no table; tableEnd then stays at 30, the end of the header.
    const bool table = params.bucketCount >= 2;
    layout.tableEnd =
        kHeaderBytes + (table ? 4 * static_cast<std::int64_t>(params.bucketCount) : 0);
    layout.blockBytes = static_cast<std::int64_t>(params.entriesPerBlock) * kEntryBytes + 4;
    layout.valid = params.maxNameLength >= 1 && params.maxNameLength <= kLookupNameBytes &&
                   params.entriesPerBlock >= 1 && params.slack >= 0 && params.bucketCount >= 1;
    return layout;
}

std::uint16_t get16(const std::uint8_t* p) noexcept {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int32_t get32(const std::uint8_t* p) noexcept {
    // Widening to unsigned first keeps the shift of the top byte out of the sign bit; FF FF FF FF
    // still comes back as -1.
    const std::uint32_t v =
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

void put16(std::uint8_t* p, std::uint16_t v) noexcept {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::int32_t value) noexcept {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void encodeHeader(const LibParams& params, std::int32_t freeHead,
                  std::uint8_t out[kHeaderBytes]) noexcept {
    // Clearing first leaves zeros in bytes 11 to 13, which magicMatches requires, and in bytes 18
    // to 21, which nothing below fills.
    std::memset(out, 0, kHeaderBytes);
    std::memcpy(out, kMagic, sizeof kMagic - 1);
    put32(out + kFreeHeadOffset, freeHead);
    put16(out + 22, static_cast<std::uint16_t>(params.maxNameLength));
    put16(out + 24, static_cast<std::uint16_t>(params.entriesPerBlock));
    put16(out + 26, static_cast<std::uint16_t>(params.slack));
    put16(out + 28, static_cast<std::uint16_t>(params.bucketCount));
}

bool magicMatches(const std::uint8_t* magic) noexcept {
    for (int i = 0; i < kMagicBytes; ++i) {
        // Past the 11 characters of the text the field must be zero. Only the input is folded, so
        // kMagic itself must stay free of lower-case letters.
        const std::uint8_t want = i < static_cast<int>(sizeof kMagic - 1)
                                      ? static_cast<std::uint8_t>(kMagic[i])
                                      : std::uint8_t{0};
        if (foldAscii(magic[i]) != want) return false;
    }
    return true;
}

LibParams decodeParams(const std::uint8_t in[kHeaderBytes]) noexcept {
    LibParams params;
    params.maxNameLength = get16(in + 22);
    params.entriesPerBlock = get16(in + 24);
    params.slack = get16(in + 26);
    // Sign extension turns a stored 0xFFFF into -1, which makeLayout marks invalid instead of
    // sizing a table for 65535 buckets.
    params.bucketCount = static_cast<std::int16_t>(get16(in + 28));
    return params;
}

void encodeRecord(const MemberRecord& r, std::uint8_t out[kRecordBytes]) noexcept {
    // writeLocation writes these first 12 bytes on its own, so both must keep the same offsets.
    put32(out + 0, r.dataOffset);
    put32(out + 4, r.size);
    put32(out + 8, r.capacity);
    const std::uint8_t stamp[6] = {r.stamp.day,  r.stamp.month,  r.stamp.year,
                                   r.stamp.hour, r.stamp.minute, r.stamp.second};
    std::memcpy(out + 12, stamp, 6);
    put16(out + 18, r.reserved);
    put16(out + 20, r.owner);
    put16(out + 22, r.attributes);
    put16(out + 24, r.denyReadCount);
    put16(out + 26, r.denyWriteCount);
}

MemberRecord decodeRecord(const std::uint8_t in[kRecordBytes]) noexcept {
    MemberRecord r{};
    r.dataOffset = get32(in + 0);
    r.size = get32(in + 4);
    r.capacity = get32(in + 8);
    // The braces fill members in declaration order, which must match the byte order encodeRecord
    // writes.
    r.stamp = FileStamp{in[12], in[13], in[14], in[15], in[16], in[17]};
    r.reserved = get16(in + 18);
    r.owner = get16(in + 20);
    r.attributes = get16(in + 22);
    r.denyReadCount = get16(in + 24);
    r.denyWriteCount = get16(in + 26);
    return r;
}

void encodeEntry(const DirEntry& entry, std::uint8_t out[kEntryBytes]) noexcept {
    // The whole field is copied, including bytes behind the NUL, so decoding and encoding an entry
    // preserves them.
    std::memcpy(out, entry.name, kNameBytes);
    encodeRecord(entry.record, out + kRecordOffset);
}

DirEntry decodeEntry(const std::uint8_t in[kEntryBytes]) noexcept {
    DirEntry entry;
    std::memcpy(entry.name, in, kNameBytes);
    entry.record = decodeRecord(in + kRecordOffset);
    return entry;
}

// The free-list code patches these fields singly at offsets 0, 4 and 8, so the order here is
// shared with it.
void encodeFree(const FreeRecord& r, std::uint8_t out[kFreeRecordBytes]) noexcept {
    put32(out + 0, r.next);
    put32(out + 4, r.length);
    put32(out + 8, r.previous);
}

FreeRecord decodeFree(const std::uint8_t in[kFreeRecordBytes]) noexcept {
    return FreeRecord{get32(in + 0), get32(in + 4), get32(in + 8)};
}

// A field without a NUL yields 38.
std::size_t storedNameLength(const std::uint8_t field[kNameBytes]) noexcept {
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(kNameBytes) && field[n] != 0) ++n;
    return n;
}

bool namesEqual(const std::uint8_t* a, std::size_t aLength, const std::uint8_t* b,
                std::size_t bLength) noexcept {
    if (aLength != bLength) return false;
    for (std::size_t i = 0; i < aLength; ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

// Folding matches namesEqual, so names differing only in ASCII case share a bucket. For "ab", h is
// 65, then 65 * 2048 + 66 = 133186, which is bucket 1 of 3.
std::uint32_t libHash(const std::uint8_t* name, std::size_t length) noexcept {
    std::uint32_t h = 0;
    for (std::size_t i = 0; i < length; ++i) h = ((h << 11) | (h >> 21)) + foldAscii(name[i]);
    return h;
}

int bucketOf(const std::uint8_t* name, std::size_t length, int bucketCount) noexcept {
    // This also keeps zero from reaching the modulo and a negative count from becoming a huge
    // unsigned divisor.
    if (bucketCount <= 1) return 0;
    return static_cast<int>(libHash(name, length) % static_cast<std::uint32_t>(bucketCount));
}

} // namespace trl
