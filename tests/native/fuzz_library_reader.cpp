// libFuzzer target: arbitrary bytes as a library file image. Reads the directory, enumerates every
// bucket, looks names up, and opens, writes, grows, deletes and closes a member, so the readers and
// the free-list arithmetic meet hostile offsets, loops and sizes; a library whose structures own
// their bytes alone must still do so afterwards. The image may grow a little, never without bound.
// Last the repair: a library it accepts must then pass the whole-library check and stay sound.
#include "lib_member_core.h"
#include "lib_repair.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

trl::OemName name(const char* s) {
    trl::OemName n;
    n.length = std::strlen(s);
    std::memcpy(n.bytes, s, n.length);
    return n;
}

// A library found sound must stay sound through every change the member calls make, whether or
// not they succeed.
void expectStillSound(trl::MemoryStore& store, bool wasSound) {
    if (!wasSound) return;
    trl::LibView view{store, trl::makeLayout(trl::decodeParams(store.bytes.data())), 0};
    if (trl::beginView(view) != trl::Status::kOk || trl::checkLayout(view) != trl::Status::kOk)
        __builtin_trap();
}

void exerciseOnce(trl::MemoryStore& store, const char* member, std::uint16_t flags) {
    trl::LibView view{store, trl::makeLayout(trl::decodeParams(store.bytes.data())), 0};
    if (trl::beginView(view) != trl::Status::kOk) return;
    FileSlot slot;
    trl::OpenState state;
    if (trl::openMember(view, name(member), flags, 64, false, slot, state) != 0) return;
    std::uint8_t data[300] = {1, 2, 3};
    std::uint32_t error = 0;
    (void)trl::readFollowing(view, slot, state, data, sizeof data, error);
    if (flags & FO_WRITE_ACCESS) {
        (void)trl::writeMember(view, slot, data, sizeof data, {}, error);
        (void)trl::seekMember(view, slot, kSeekStart, 900, error);
        (void)trl::setMemberSize(view, slot, 100, {}, error);
        if (flags & FO_TEXT) {
            (void)trl::releaseMember(view, slot, state);
            return;
        }
    }
    (void)trl::closeMember(view, slot, state, false);
}

void exercise(trl::MemoryStore& store, const char* member, std::uint16_t flags) {
    if (store.bytes.size() < trl::kHeaderBytes) return;
    trl::LibView view{store, trl::makeLayout(trl::decodeParams(store.bytes.data())), 0};
    const bool sound =
        trl::beginView(view) == trl::Status::kOk && trl::checkLayout(view) == trl::Status::kOk;
    exerciseOnce(store, member, flags);
    expectStillSound(store, sound);
}

// A small valid library with members and a free region, then the input's patches on top: each
// 4-byte group is a 16-bit position (modulo the image) and a 16-bit value written there.
void patchedTemplate(trl::MemoryStore& store, const std::uint8_t* data, std::size_t size) {
    (void)trl::writeNewLibrary(store, trl::LibParams{36, 4, 64, 3});
    for (const char* member : {"a.txt", "b", "c.dat", "d", "e", "f", "g"})
        exercise(store, member, FO_WRITE);
    exercise(store, "c.dat", FO_WRITE | FO_TEXT);
    for (std::size_t i = 1; i + 4 <= size; i += 4) {
        const std::size_t at = (data[i] | (data[i + 1] << 8)) % store.bytes.size();
        store.bytes[at] = data[i + 2];
        if (at + 1 < store.bytes.size()) store.bytes[at + 1] = data[i + 3];
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    trl::MemoryStore store;
    if (size > 0 && (data[0] & 1)) {
        patchedTemplate(store, data, size);
    } else {
        store.bytes.assign(data, data + size);
        // The magic check is trivial; past it is where the structure is read.
        if (size >= trl::kHeaderBytes) std::memcpy(store.bytes.data(), "ZENTLIB 004\0\0", 14);
    }
    store.limit = store.bytes.size() + 16384;
    if (size >= trl::kHeaderBytes) {
        trl::LibView view{store, trl::makeLayout(trl::decodeParams(data)), 0};
        if (trl::beginView(view) == trl::Status::kOk) {
            for (int bucket = 0; bucket < view.layout.params.bucketCount && bucket < 64; ++bucket) {
                trl::EnumCursor cursor;
                trl::DirEntry entry;
                if (trl::enumStart(view, bucket, false, cursor) != trl::Status::kOk) continue;
                while (trl::enumNext(view, cursor, entry) == trl::Status::kOk) {
                }
            }
        }
    }
    exercise(store, "a.txt", FO_READ);
    exercise(store, "b", FO_READWRITE | FO_DENY_WRITE);
    exercise(store, "new", FO_WRITE);
    exercise(store, "a.txt", FO_WRITE | FO_TEXT);
    exercise(store, "b", FO_APPEND | FO_CLAIM);
    if (store.bytes.size() >= trl::kHeaderBytes) {
        trl::LibView view{store, trl::makeLayout(trl::decodeParams(store.bytes.data())), 0};
        trl::RepairReport report;
        if (trl::beginView(view) == trl::Status::kOk &&
            trl::repairLibrary(view, report) == trl::Status::kOk) {
            expectStillSound(store, true);
            exercise(store, "after", FO_WRITE);
        }
    }
    return 0;
}
