// Library files without the system: the format, the free-list arithmetic, member growth and the
// treatment of damaged images, all on an in-memory image. Runs under Wine and natively.
#include "library/lib_durability.h"
#include "library/lib_member_core.h"
#include "library/lib_repair.h"
#include "library/library.h"
#include "library_audit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using trl::Status;
using Regions = std::vector<std::pair<std::int64_t, std::int64_t>>; // offset, length

// The top byte is cast before the shift because b[at + 3] is promoted to int, and a value of 0x80
// or more shifted by 24 would run into the sign bit. Indexing is unchecked, so the caller must
// know that four bytes exist at this position.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
// Stores the low byte first and never enlarges the vector, so a caller that writes behind the
// current end has to resize first. Signed values arrive converted to unsigned: -5 is stored as FB
// FF FF FF.
void setLe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Cuts a longer string to the size of the name buffer and keeps the length separately, so the
// copied bytes get no terminator here.
trl::OemName oem(const std::string& s) {
    trl::OemName n;
    n.length = std::min<std::size_t>(s.size(), sizeof n.bytes);
    std::memcpy(n.bytes, s.data(), n.length);
    return n;
}

struct Image {
    trl::MemoryStore store;
    trl::LibParams params;

    // A constructor cannot use ASSERT, so a failed creation is only reported and the test runs on
    // with whatever was written.
    explicit Image(trl::LibParams p = {}) : params(p) {
        EXPECT_EQ(trl::writeNewLibrary(store, params), Status::kOk);
    }
    // The layout comes from params and not from the bytes, so damage to the header would go
    // unnoticed through this view. The damage test therefore builds its view itself. Callers take
    // a new view for each operation because the store may have grown in between.
    trl::LibView view() {
        trl::LibView v{store, trl::makeLayout(params), 0};
        EXPECT_EQ(trl::beginView(v), Status::kOk);
        return v;
    }
    // Lays out a free list by hand (records written here, not by the code under test).
    void setFreeList(const Regions& regions) {
        // The file is lengthened to the end of the furthest region, so that a hand-made list never
        // points outside it. Existing bytes stay as they are, and a longer file is not cut.
        std::int64_t end = 0;
        for (auto [off, len] : regions) end = std::max(end, off + len);
        if (static_cast<std::int64_t>(store.bytes.size()) < end) store.bytes.resize(end, 0);
        // The list head sits at offset 14, and 0 there means an empty list.
        setLe32(store.bytes, 14,
                regions.empty() ? 0 : static_cast<std::uint32_t>(regions[0].first));
        // Each free region holds its own record in its first 12 bytes: next offset, length,
        // previous offset. Regions must therefore be at least 12 long. With regions at 6390 and
        // 6790, the first gets next 6790 and previous 0, the second next 0 and previous 6390.
        for (std::size_t i = 0; i < regions.size(); ++i) {
            const auto at = static_cast<std::size_t>(regions[i].first);
            setLe32(store.bytes, at, i + 1 < regions.size() ? regions[i + 1].first : 0);
            setLe32(store.bytes, at + 4, static_cast<std::uint32_t>(regions[i].second));
            setLe32(store.bytes, at + 8, i > 0 ? regions[i - 1].first : 0);
        }
    }
    // Follows the forward links and checks every back link on the way, so comparing the result
    // with an expected list also proves the list sound in both directions. The cap of 1000 regions
    // ends the walk when the links form a loop.
    Regions freeList() const {
        Regions out;
        std::uint32_t prev = 0;
        for (std::uint32_t at = le32(store.bytes, 14); at != 0 && out.size() < 1000;
             at = le32(store.bytes, at)) {
            EXPECT_EQ(le32(store.bytes, at + 8), prev) << "back link of " << at;
            out.emplace_back(at, le32(store.bytes, at + 4));
            prev = at;
        }
        return out;
    }
};

// Header, table of three block offsets, and one block per bucket: 30 + 12 + 3 * 2116 = 6390. A
// block is 32 entries of 66 bytes followed by a 4-byte link to the next block. This is also where
// the first member's data begins.
constexpr std::int64_t kDefaultSize = 30 + 3 * 4 + 3 * (32 * 66 + 4);

TEST(LibraryFormat, NewLibrariesHaveTheDocumentedLayout) {
    struct Case {
        int buckets;
        std::int64_t size;
    };
    // A single bucket has no table, so its block follows the header directly and the file has 30 +
    // 2116 = 2146 bytes. Five buckets need a table of 20 bytes.
    for (const Case c : {Case{3, kDefaultSize}, Case{1, 30 + 2116}, Case{5, 30 + 20 + 5 * 2116}}) {
        Image img({36, 32, 512, c.buckets});
        const auto& b = img.store.bytes;
        ASSERT_EQ(static_cast<std::int64_t>(b.size()), c.size) << c.buckets;
        // Both strings are built with an explicit length because the 14 compared bytes end in
        // three zeros, which would otherwise cut the comparison short.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 14),
                  std::string("ZENTLIB 004\0\0\0", 14));
        EXPECT_EQ(le32(b, 14), 0u);
        EXPECT_EQ(b[22] | b[23] << 8, 36);
        EXPECT_EQ(b[28] | b[29] << 8, c.buckets);
        // The first block lies right behind the table and the others follow without gaps. For five
        // buckets the offsets are 50, 2166, 4282 and so on. The loop is skipped for one bucket,
        // where these bytes already belong to the block.
        for (int i = 0; c.buckets > 1 && i < c.buckets; ++i)
            EXPECT_EQ(le32(b, 30 + 4 * i), 30u + 4 * c.buckets + i * 2116u);
    }
}

TEST(LibraryFormat, AnInterruptedCreationIsNoLibrary) {
    // All three limits lie below the 6390 bytes of a default library. With 6000 the header, the
    // table and two blocks would fit, so this case shows that the magic must not be in place while
    // a later part is still absent.
    for (const std::size_t room : {std::size_t{10}, std::size_t{100}, std::size_t{6000}}) {
        trl::MemoryStore store;
        store.limit = room;
        EXPECT_EQ(trl::writeNewLibrary(store, trl::LibParams{}), Status::kDiskFull) << room;
        // The length is tested first so that magicMatches is not handed a buffer shorter than the
        // 14 bytes of the magic.
        EXPECT_TRUE(store.bytes.size() < 14 || !trl::magicMatches(store.bytes.data())) << room;
    }
}

TEST(LibraryFormat, HashAndNamesFoldOnlyAsciiLetters) {
    // 0xE4 and 0xC4 differ by 0x20 just as 'a' and 'A' do. Folding by that bit alone would make
    // them equal, and two different names would then meet in one entry.
    const std::uint8_t upper[] = {'A', 'B', 0xE4}, lower[] = {'a', 'b', 0xE4},
                       other[] = {'a', 'b', 0xC4};
    EXPECT_TRUE(trl::namesEqual(upper, 3, lower, 3));
    EXPECT_FALSE(trl::namesEqual(upper, 3, other, 3));
    EXPECT_EQ(trl::libHash(upper, 3), trl::libHash(lower, 3));
    const std::uint8_t ab[] = {'A', 'B'};
    // Pins the hash to a number, not just to agreement between cases: 65 * 2048 + 66 = 133186.
    // Existing files depend on it, since a different hash would look for their members in other
    // buckets.
    EXPECT_EQ(trl::libHash(ab, 2), (static_cast<std::uint32_t>('A') << 11) + 'B');
}

TEST(LibraryFormat, RegionAllocationFollowsBestFitAndSlack) {
    // With the default three buckets this is offset 6390, so every region in the table below lies
    // clear of the directory.
    constexpr std::int64_t kE = kDefaultSize; // first byte behind the directory
    struct Case {
        const char* what;
        Regions before;
        std::int64_t request;
        std::int64_t start, length;
        Regions after;
        int slack = 512;
    };
    // The slack decides whether a remainder is split off. Of 600 free bytes, a request for 100
    // leaves 500, which is within 512, and gets all 600; a request for 50 leaves 550 and gets just
    // 50. With slack 0 the limit is the 12 bytes of a free record: 6 left over go along, 12 stay
    // free. Among equal inexact fits the later region wins, but among exact fits the earlier one.
    const Case cases[] = {
        {"remainder within slack goes along", {{kE, 600}}, 100, kE, 600, {}},
        // A remainder that cannot hold a free record would have its record written over the
        // next structure, so it goes along whatever the slack.
        {"no slack, remainder shorter than a record",
         {{kE, 1030}, {kE + 1100, 100}},
         1024,
         kE,
         1030,
         {{kE + 1100, 100}},
         0},
        {"no slack, remainder of one record",
         {{kE, 1036}, {kE + 1100, 100}},
         1024,
         kE,
         1024,
         {{kE + 1024, 12}, {kE + 1100, 100}},
         0},
        {"larger remainder stays free", {{kE, 600}}, 50, kE, 50, {{kE + 50, 550}}},
        {"later of equal fits wins",
         {{kE, 300}, {kE + 400, 200}, {kE + 700, 200}},
         150,
         kE + 700,
         200,
         {{kE, 300}, {kE + 400, 200}}},
        {"exact fit",
         {{kE, 300}, {kE + 400, 150}, {kE + 700, 150}},
         150,
         kE + 400,
         150,
         {{kE, 300}, {kE + 700, 150}}},
        {"nothing fits: the file grows", {{kE, 100}}, 200, kE + 100, 200, {{kE, 100}}},
        {"small requests count as a record", {{kE, 12}}, 5, kE, 12, {}},
    };
    for (const Case& c : cases) {
        // The slack is a parameter of the library itself, so each case needs its own image.
        Image img({36, 32, c.slack, 3});
        img.setFreeList(c.before);
        auto v = img.view();
        trl::Grant g;
        EXPECT_EQ(trl::regionAlloc(v, nullptr, c.request, g), Status::kOk) << c.what;
        EXPECT_EQ(g.start, c.start) << c.what;
        EXPECT_EQ(g.length, c.length) << c.what;
        // freeList also checks the back links, so a region taken out of the middle must leave its
        // neighbours linked to each other.
        EXPECT_EQ(img.freeList(), c.after) << c.what;
    }
}

TEST(LibraryFormat, FreedRegionsJoinTheirNeighbours) {
    constexpr std::int64_t kE = kDefaultSize;
    struct Case {
        const char* what;
        Regions before;
        std::int64_t offset, length;
        Regions after;
    };
    // Two regions join when the end of one is the start of the other, and a region that touches
    // both neighbours turns three into one: 100 + 100 + 100 = 300. Eleven bytes cannot hold the
    // 12-byte record, so they are accepted without an error but do not appear in the list.
    const Case cases[] = {
        {"into an empty list", {}, kE, 100, {{kE, 100}}},
        {"joins the one before", {{kE, 100}}, kE + 100, 50, {{kE, 150}}},
        {"joins the one after", {{kE + 100, 50}}, kE, 100, {{kE, 150}}},
        {"bridges two", {{kE, 100}, {kE + 200, 100}}, kE + 100, 100, {{kE, 300}}},
        {"stays apart",
         {{kE, 100}, {kE + 300, 100}},
         kE + 150,
         100,
         {{kE, 100}, {kE + 150, 100}, {kE + 300, 100}}},
        {"too short to record", {{kE, 100}}, kE + 200, 11, {{kE, 100}}},
    };
    for (const Case& c : cases) {
        Image img;
        img.setFreeList(c.before);
        // The furthest region of any case ends at kE + 400. The resize puts every offset inside
        // the file, including the regions being freed, which setFreeList knows nothing about.
        img.store.bytes.resize(kE + 400, 0);
        auto v = img.view();
        EXPECT_EQ(trl::regionFree(v, c.offset, c.length), Status::kOk) << c.what;
        EXPECT_EQ(img.freeList(), c.after) << c.what;
    }
}

// Opens (creating when asked) a member on an image the way the library calls do.
struct Member {
    // slot and state belong together from open to close: the close needs both to bring the entry
    // up to date. They stay readable afterwards, and several tests take entryPosition or the
    // record from a closed member.
    FileSlot slot;
    trl::OpenState state;
    // Returns 0 or a file error code. size is the capacity a newly created member asks for. The
    // view is made anew in each method, so that two Members open on one image see each other's
    // changes to the file.
    std::uint32_t open(Image& img, const std::string& name, std::uint16_t flags, int size = 1024) {
        auto v = img.view();
        return trl::openMember(v, oem(name), flags, size, false, slot, state);
    }
    // Writes at the slot's current position and returns the byte count. The error code is dropped,
    // so a test that wants the reason of a failure has to call the library directly.
    std::int64_t write(Image& img, const std::string& text) {
        auto v = img.view();
        std::uint32_t e = 0;
        return trl::writeMember(v, slot, text.data(), static_cast<std::int64_t>(text.size()), {},
                                e);
    }
    // Reads the whole member from the start, whatever the position was, and leaves the position
    // moved. The length comes from this slot's record, so it reflects what this open knows of the
    // member.
    std::string read(Image& img) {
        auto v = img.view();
        std::uint32_t e = 0;
        std::string out(static_cast<std::size_t>(slot.record.size), '\0');
        EXPECT_TRUE(trl::seekMember(v, slot, kSeekStart, 0, e));
        const auto n =
            trl::readMember(v, slot, out.data(), static_cast<std::int64_t>(out.size()), e);
        out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
        return out;
    }
    // For runs in which the store has stopped accepting writes: there a failing close is expected
    // and must not count as a test failure, as it would with close().
    std::uint32_t tryClose(Image& img) {
        auto v = img.view();
        return trl::closeMember(v, slot, state, false);
    }
    void close(Image& img) { EXPECT_EQ(tryClose(img), 0u); }
};

TEST(LibraryFormat, MembersGrowInPlaceAtTheEndAndMoveElsewhere) {
    Image img;
    Member a, b;
    ASSERT_EQ(a.open(img, "a.txt", FO_WRITE), 0u);
    EXPECT_EQ(a.slot.record.dataOffset, kDefaultSize);
    EXPECT_EQ(a.slot.record.capacity, 1024);
    // At the end of the file: grows where it is.
    ASSERT_EQ(a.write(img, std::string(1100, 'a')), 1100);
    EXPECT_EQ(a.slot.record.dataOffset, kDefaultSize);
    // Growth asks for the new size plus the library's slack, here 1100 + 512 = 1612, so that small
    // later writes need no further growth.
    EXPECT_EQ(a.slot.record.capacity, 1100 + 512);
    a.close(img);
    ASSERT_EQ(b.open(img, "b.txt", FO_WRITE), 0u);
    b.close(img);
    // No longer at the end: 1025 + 512 bytes elsewhere, the old region becomes free.
    Member again;
    ASSERT_EQ(again.open(img, "A.TXT", FO_APPEND), 0u);
    EXPECT_EQ(again.slot.record.size, 1100);
    auto v = img.view();
    std::uint32_t e = 0;
    // Opening with FO_APPEND keeps the content but does not move the position, so the seek is what
    // makes the 600 bytes follow the first 1100. Without it they would overwrite the beginning.
    ASSERT_TRUE(trl::seekMember(v, again.slot, kSeekEnd, 0, e));
    ASSERT_EQ(again.write(img, std::string(600, 'b')), 600);
    EXPECT_NE(again.slot.record.dataOffset, kDefaultSize);
    EXPECT_EQ(again.slot.record.capacity, 1700 + 512);
    EXPECT_EQ(again.read(img), std::string(1100, 'a') + std::string(600, 'b'));
    again.close(img);
    // The whole capacity of 1612 bytes is given back, not just the 1100 that held data.
    EXPECT_EQ(img.freeList(), (Regions{{kDefaultSize, 1612}}));
}

TEST(LibraryFormat, AFullDiskLeavesTheMemberAsItWas) {
    Image img;
    Member a;
    ASSERT_EQ(a.open(img, "a", FO_WRITE), 0u);
    // The limit equals the present length, so rewriting existing bytes still works and only growth
    // fails. Member a is last in the file and would have to extend it to take 2000 bytes.
    img.store.limit = img.store.bytes.size();
    EXPECT_LT(a.write(img, std::string(2000, 'x')), 1);
    EXPECT_EQ(a.slot.record.capacity, 1024);
    EXPECT_EQ(a.slot.record.size, 0);
    Member b;
    // Creating b needs a region of 1024 bytes at the end of the file, and this lack of room is
    // reported with the same code as a member that does not exist.
    EXPECT_EQ(b.open(img, "b", FO_WRITE), FERR_NOT_FOUND);
}

TEST(LibraryFormat, DamagedImagesGiveAnErrorWithinBoundedWork) {
    constexpr std::size_t kE = kDefaultSize;
    constexpr std::size_t kBlock0 = 30 + 12; // first block of bucket 0
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::uint16_t flags;
    };
    const Case cases[] = {
        {"truncated inside the directory", [](auto& b) { b.resize(3000); }, FO_READ},
        {"bucket beyond the file", [](auto& b) { setLe32(b, 30, 0x7FFFFF00); }, FO_READ},
        {"bucket inside the header", [](auto& b) { setLe32(b, 30, 4); }, FO_READ},
        {"block chain loops", [](auto& b) { setLe32(b, kBlock0 + 32 * 66, kBlock0); }, FO_READ},
        {"free head beyond the file", [](auto& b) { setLe32(b, 14, 0x40000000); }, FO_WRITE},
        {"free list loops",
         [](auto& b) {
             // Both regions are inside the file and have plausible lengths; the only thing wrong
             // is that they name each other as next. A walk that checked offsets alone would never
             // end.
             b.resize(kE + 200, 0);
             setLe32(b, 14, kE);
             setLe32(b, kE, kE + 100), setLe32(b, kE + 4, 100);
             setLe32(b, kE + 100, kE), setLe32(b, kE + 104, 100);
         },
         FO_WRITE},
        {"free region longer than the file",
         [](auto& b) {
             b.resize(kE + 200, 0);
             setLe32(b, 14, kE);
             setLe32(b, kE + 4, 0x10000000);
         },
         FO_WRITE},
        {"no entries per block", [](auto& b) { b[24] = b[25] = 0; }, FO_READ},
    };
    for (const Case& c : cases) {
        Image img;
        c.damage(img.store.bytes);
        const std::size_t sizeBefore = img.store.bytes.size();
        Member m;
        // Built by hand instead of with Image::view because the parameters must come from the
        // damaged header, and because beginView is allowed to fail here.
        trl::LibView v{img.store, trl::makeLayout(trl::decodeParams(img.store.bytes.data())), 0};
        Status s = trl::beginView(v);
        std::uint32_t error = s == Status::kOk ? 0 : trl::errorFor(v, s);
        // A name in every bucket, so the damaged chain is reached whatever the hash.
        for (const char* name : {"x1", "x2", "x3", "x4", "x5", "x6"}) {
            if (error != 0) break;
            error = trl::openMember(v, oem(name), c.flags, 1024, false, m.slot, m.state);
            // A reader that lands in an undamaged bucket just does not find its name, so the
            // search goes on with the next one until the damaged chain is met.
            if (error == FERR_NOT_FOUND) error = 0;
            // A writer that is let in has created a member, which already fails the case. Further
            // opens would only change the image more.
            if (error == 0 && (c.flags & FO_WRITE)) break;
        }
        EXPECT_EQ(error, FERR_LIBRARY_DAMAGED) << c.what;
        // The bound on reads is what catches endless walks that some later check would still turn
        // into the right error code.
        EXPECT_LT(img.store.reads, 2000u) << c.what;
        EXPECT_EQ(img.store.bytes.size(), sizeBefore) << c.what;
    }
}

TEST(LibraryFormat, EntriesPointingOutsideTheFileAreRefused) {
    struct Case {
        const char* what;
        std::int32_t offset, size, capacity;
    };
    const Case cases[] = {
        {"size beyond the file", static_cast<std::int32_t>(kDefaultSize), 5000, 5000},
        {"size above capacity", static_cast<std::int32_t>(kDefaultSize), 20, 10},
        {"region in the header", 4, 0, 10},
        {"negative capacity", static_cast<std::int32_t>(kDefaultSize), 0, -5},
    };
    for (const Case& c : cases) {
        Image img;
        Member m;
        ASSERT_EQ(m.open(img, "m", FO_WRITE), 0u);
        m.close(img);
        auto& b = img.store.bytes;
        // An entry keeps its data offset at byte 38, the size at 42 and the capacity at 46. The
        // member is created properly first, so only these three fields are wrong.
        const auto at = static_cast<std::size_t>(m.slot.entryPosition) + 38;
        setLe32(b, at, c.offset), setLe32(b, at + 4, c.size), setLe32(b, at + 8, c.capacity);
        Member again;
        EXPECT_EQ(again.open(img, "m", FO_READ), FERR_LIBRARY_DAMAGED) << c.what;
    }
}

// A library whose structures claim the same bytes: every writer is refused before it changes a
// byte, whichever member it names, and finding that out reads each structure about once.
TEST(LibraryFormat, OverlappingStructuresRefuseEveryWriter) {
    struct Layout {
        std::size_t aEntry, cEntry;   // entries of members a and c
        std::uint32_t a, freed, c;    // regions of a, of the deleted b (free), of c
        std::uint32_t block0, block1; // first blocks of buckets 0 and 1
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&, const Layout&)> damage;
    };
    const auto setRegion = [](std::vector<std::uint8_t>& b, std::size_t entry, std::uint32_t at,
                              std::uint32_t capacity) {
        // The size is set to 0 so that it can never exceed the new capacity. The overlap is then
        // the reason for the refusal and not a size check on the single entry.
        setLe32(b, entry + 38, at), setLe32(b, entry + 42, 0), setLe32(b, entry + 46, capacity);
    };
    const Case cases[] = {
        {"member region inside a directory block",
         [&](auto& b, const Layout& l) { setRegion(b, l.aEntry, l.block1 + 66, 100); }},
        {"member region over a whole directory block",
         [&](auto& b, const Layout& l) { setRegion(b, l.aEntry, l.block0, 2000); }},
        {"member region reaching into the next member",
         [&](auto& b, const Layout& l) { setRegion(b, l.aEntry, l.a, l.c - l.a + 1); }},
        {"two members share one region",
         [&](auto& b, const Layout& l) { setRegion(b, l.cEntry, l.a, 1024); }},
        {"member region over a free region",
         [&](auto& b, const Layout& l) { setRegion(b, l.cEntry, l.freed + 512, 1024); }},
        {"free region over a member",
         [](auto& b, const Layout& l) { setLe32(b, l.freed + 4, l.c - l.freed + 12); }},
        {"free region inside a directory block",
         [](auto& b, const Layout& l) {
             setLe32(b, 14, l.block1 + 100);
             setLe32(b, l.block1 + 100, 0), setLe32(b, l.block1 + 104, 200);
         }},
        {"two buckets share a block", [](auto& b, const Layout& l) { setLe32(b, 34, l.block0); }},
        {"a chain runs on into another bucket's block",
         [](auto& b, const Layout& l) { setLe32(b, l.block0 + 32 * 66, l.block1); }},
    };
    // Builds three members of 1024 bytes in a row and deletes the middle one, so the regions start
    // at 6390 (a), 7414 (free) and 8438 (c). Damage that moves or stretches a region then meets a
    // known neighbour.
    for (const Case& c : cases) {
        Image img;
        Member a, b, cm, del;
        ASSERT_EQ(a.open(img, "a", FO_WRITE), 0u);
        ASSERT_EQ(a.write(img, "aaaa"), 4);
        a.close(img);
        ASSERT_EQ(b.open(img, "b", FO_WRITE), 0u);
        b.close(img);
        ASSERT_EQ(cm.open(img, "c", FO_WRITE), 0u);
        ASSERT_EQ(cm.write(img, "cccc"), 4);
        cm.close(img);
        ASSERT_EQ(del.open(img, "b", FO_WRITE | FO_TEXT), 0u);
        auto v = img.view();
        ASSERT_EQ(trl::releaseMember(v, del.slot, del.state), 0u);
        // The offset of the deleted region is taken from the state's base record, which still
        // holds the region as it was at the open, after the release has given it up.
        const Layout l{static_cast<std::size_t>(a.slot.entryPosition),
                       static_cast<std::size_t>(cm.slot.entryPosition),
                       static_cast<std::uint32_t>(a.slot.record.dataOffset),
                       static_cast<std::uint32_t>(del.state.base.dataOffset),
                       static_cast<std::uint32_t>(cm.slot.record.dataOffset),
                       le32(img.store.bytes, 30),
                       le32(img.store.bytes, 34)};
        ASSERT_EQ(img.freeList(), (Regions{{l.freed, 1024}})) << c.what;

        c.damage(img.store.bytes, l);
        const std::vector<std::uint8_t> before = img.store.bytes;
        // Clearing the counter excludes the setup. The limit of 100 then covers all four opens
        // together, each of which checks the layout anew because no guard is passed.
        img.store.reads = 0;
        for (const auto& [name, flags] : {std::pair<const char*, std::uint16_t>{"a", FO_APPEND},
                                          {"c", FO_WRITE},
                                          {"new", FO_WRITE},
                                          {"c", FO_READWRITE}}) {
            Member m;
            EXPECT_EQ(m.open(img, name, flags), FERR_LIBRARY_DAMAGED) << c.what << ": " << name;
        }
        // Comparing all bytes also covers marks in the entries, such as an open count raised
        // before the refusal.
        EXPECT_EQ(img.store.bytes, before) << c.what;
        EXPECT_LT(img.store.reads, 100u) << c.what;
    }
}

// With a guard a writer repeats the full check only when the library's length, bucket table or
// free list changed since it was last found sound.
TEST(LibraryFormat, TheLayoutGuardChecksAgainWhenTheLayoutChanged) {
    Image img;
    Member a;
    ASSERT_EQ(a.open(img, "a", FO_WRITE), 0u);
    a.close(img);
    trl::LayoutGuard guard;
    auto v = img.view();
    ASSERT_EQ(trl::guardLayout(v, &guard), Status::kOk);
    EXPECT_TRUE(guard.known);
    img.store.reads = 0;
    ASSERT_EQ(trl::guardLayout(v, &guard), Status::kOk);
    EXPECT_LE(img.store.reads, 2u) << "the digest alone: table and free head";

    // A free region laid over member a by someone else: the free list changed, so the check runs.
    const std::uint32_t region = static_cast<std::uint32_t>(a.slot.record.dataOffset) + 100;
    // The forged record is well formed, with no neighbours and a length of 100, and it lies wholly
    // inside member a's 1024 bytes. Just its place is wrong, so only the full check can find it.
    setLe32(img.store.bytes, 14, region);
    setLe32(img.store.bytes, region, 0), setLe32(img.store.bytes, region + 4, 100);
    setLe32(img.store.bytes, region + 8, 0);
    EXPECT_EQ(trl::guardLayout(v, &guard), Status::kDamaged);
    // The guard must forget its earlier good result. Otherwise the next writer could rely on a
    // digest of a layout that has since been found damaged.
    EXPECT_FALSE(guard.known);
    EXPECT_EQ(trl::openMember(v, oem("a"), FO_APPEND, 1024, false, a.slot, a.state, &guard),
              FERR_LIBRARY_DAMAGED);
}

} // namespace

namespace {

// Every in-use entry of every bucket, by walking the image with the library's own reader.
std::vector<trl::DirEntry> members(Image& img) {
    std::vector<trl::DirEntry> out;
    auto v = img.view();
    for (int b = 0; b < img.params.bucketCount; ++b) {
        trl::EnumCursor cursor;
        trl::DirEntry e;
        // kNotFound is the normal end of a bucket. The check after the loop separates it from a
        // damaged chain, which would also end the loop but with a shorter list.
        EXPECT_EQ(trl::enumStart(v, b, false, cursor), Status::kOk);
        Status s;
        while ((s = trl::enumNext(v, cursor, e)) == Status::kOk) out.push_back(e);
        EXPECT_EQ(s, Status::kNotFound);
    }
    return out;
}

TEST(LibraryFormat, CloseMergesOpensOfOneMemberInAnyOrder) {
    for (const bool writerClosesFirst : {true, false}) {
        Image img;
        Member make;
        ASSERT_EQ(make.open(img, "m", FO_WRITE), 0u);
        ASSERT_EQ(make.write(img, "old"), 3);
        make.close(img);
        Member blocker;
        ASSERT_EQ(blocker.open(img, "z", FO_WRITE), 0u); // m is no longer at the end
        blocker.close(img);

        Member reader, writer;
        // The reader still holds the member's first region and size in its slot when the writer
        // moves the data. Its close may only give back its own deny-read count; writing its old
        // record whole would undo the move.
        ASSERT_EQ(reader.open(img, "m", FO_READ | FO_DENY_READ), 0u);
        ASSERT_EQ(writer.open(img, "m", FO_WRITE), 0u);
        // 2000 bytes exceed the capacity of 1024, and z lies behind m, so m cannot grow in place.
        ASSERT_EQ(writer.write(img, std::string(2000, 'n')), 2000); // moves the member
        if (writerClosesFirst) writer.close(img);
        reader.close(img);
        if (!writerClosesFirst) writer.close(img);

        Member check;
        // FO_READWRITE is used because it is refused while a deny-read count remains, whereas a
        // plain read or write open would not notice a leftover count.
        ASSERT_EQ(check.open(img, "m", FO_READWRITE), 0u) << "deny-read count given back";
        EXPECT_EQ(check.read(img), std::string(2000, 'n')) << writerClosesFirst;
        EXPECT_EQ(check.slot.record.attributes & A_OPEN_WRITE, A_OPEN_WRITE);
        check.close(img);
        EXPECT_EQ(members(img)[0].record.attributes & A_OPEN_WRITE, 0);
    }
}

// Deleting by name leaves the library byte for byte as an open for writing text and the release
// do: the entry keeps its name, loses its region and A_IN_USE, and has A_TEXT set (0x64 from a
// readable, writable member) however the member was last written.
TEST(LibraryFormat, DeletionLeavesTheEntryAsATextWriteOpenAndItsRelease) {
    for (const std::uint16_t lastWrite : {FO_WRITE, std::uint16_t{FO_WRITE | FO_TEXT}, FO_APPEND}) {
        Image byName, byOpen;
        std::int64_t entry = 0;
        // Both images go through the same steps, so they are equal before the deletion and the
        // entry position of the last one holds for both.
        for (Image* img : {&byName, &byOpen}) {
            Member m;
            ASSERT_EQ(m.open(*img, "m.txt", lastWrite), 0u);
            ASSERT_EQ(m.write(*img, "content"), 7);
            m.close(*img);
            entry = m.slot.entryPosition;
        }
        auto v = byName.view();
        ASSERT_EQ(trl::deleteMember(v, oem("M.TXT")), 0u);
        Member d;
        ASSERT_EQ(d.open(byOpen, "m.txt", FO_WRITE | FO_TEXT), 0u);
        auto w = byOpen.view();
        ASSERT_EQ(trl::releaseMember(w, d.slot, d.state), 0u);
        EXPECT_EQ(byName.store.bytes, byOpen.store.bytes) << lastWrite;
        const auto& b = byName.store.bytes;
        const auto at = static_cast<std::size_t>(entry);
        // The exact comparison also proves that A_IN_USE is gone, which is what makes the entry
        // free for a new member.
        EXPECT_EQ(b[at + 60] | b[at + 61] << 8, A_TEXT | A_READABLE | A_WRITABLE) << lastWrite;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[at])), "m.txt");
        EXPECT_EQ(le32(b, at + 38) | le32(b, at + 42) | le32(b, at + 46), 0u);
    }
}

// Stops the process after every possible number of writes in a run of creations, growths, moves
// and deletions; the image must still read, the survivors keep their old or new content, and no
// byte may be both free and owned by a member.
TEST(LibraryFormat, AnInterruptedUpdateLeavesAReadableConsistentLibrary) {
    // Errors are ignored or end the script early, since the store refuses writes from some point
    // on. The append open starts writing at byte 0, so 1500 bytes replace the old 50 and the
    // result is 1500 long, not 1550.
    const auto script = [](Image& img) {
        Member m;
        if (m.open(img, "keep", FO_APPEND) != 0) return;
        (void)m.write(img, std::string(1500, 'k'));
        (void)m.tryClose(img);
        Member d;
        if (d.open(img, "gone", FO_WRITE | FO_TEXT) != 0) return;
        auto v = img.view();
        (void)trl::releaseMember(v, d.slot, d.state);
        Member n;
        if (n.open(img, "new", FO_WRITE) == 0) {
            (void)n.write(img, "fresh");
            (void)n.tryClose(img);
        }
    };
    // Each round allows one write more than the last and starts from a fresh image, so every point
    // between two writes is tried once.
    for (std::size_t stopAfter = 0;; ++stopAfter) {
        // One bucket with two entries per block makes the five members fill three chained blocks,
        // so the chain is part of what an interruption can hit. The slack of 64 keeps the regions
        // small.
        Image img({36, 2, 64, 1});
        for (const char* name : {"keep", "gone", "x1", "x2", "x3"}) {
            Member m;
            ASSERT_EQ(m.open(img, name, FO_WRITE, 100), 0u);
            ASSERT_EQ(m.write(img, std::string(50, name[0])), 50);
            m.close(img);
        }
        img.store.writesLeft = stopAfter;
        script(img);
        // Writes left over mean that the script reached its end without being stopped. If the
        // allowance was used up exactly, one more round follows.
        const bool finished = img.store.writesLeft != 0;
        // The allowance is lifted before the checks, because opening and closing members below may
        // write to the image.
        img.store.writesLeft = static_cast<std::size_t>(-1);

        Regions owned;
        for (const trl::DirEntry& e : members(img)) {
            const std::string name(reinterpret_cast<const char*>(e.name));
            owned.emplace_back(e.record.dataOffset, e.record.capacity);
            Member r;
            ASSERT_EQ(r.open(img, name, FO_READ), 0u) << stopAfter << " " << name;
            const std::string content = r.read(img);
            if (name == "keep") {
                EXPECT_TRUE(content == std::string(50, 'k') || content == std::string(1500, 'k'))
                    << stopAfter << ": " << content.size();
            } else if (name != "new") {
                EXPECT_EQ(content, std::string(50, name[0])) << stopAfter << " " << name;
            }
            r.close(img);
        }
        // Regions are half open, so one that ends where the next begins does not count as an
        // overlap.
        for (auto [off, len] : img.freeList())
            for (auto [mo, ml] : owned)
                EXPECT_TRUE(off + len <= mo || mo + ml <= off)
                    << stopAfter << ": free region " << off << " overlaps a member at " << mo;
        // The library stays writable after the interruption.
        Member after;
        EXPECT_EQ(after.open(img, "later", FO_WRITE), 0u) << stopAfter;
        if (finished) break;
        // Keeps the test from running forever if the script should write without end.
        ASSERT_LT(stopAfter, 200u);
    }
}

// A process that ended keeps its writes in the system's cache; only a flush makes them survive a
// power loss. Counted at the store: once per session when it ends, or after every writer.
TEST(LibraryFormat, AWritingSessionIsFlushedWhenItEndsOrAfterEachWriter) {
    struct Case {
        const char* what;
        trl::FlushMode mode;
        std::size_t afterWriters, afterRelease;
    };
    const Case cases[] = {
        {"when released", trl::FlushMode::kWhenReleased, 0, 1},
        {"after each writer", trl::FlushMode::kAfterEachWriter, 3, 3},
    };
    for (const Case& c : cases) {
        Image img;
        trl::WriteSession session;
        EXPECT_TRUE(trl::sessionEnded(img.store, session));
        EXPECT_EQ(img.store.flushes, 0u) << c.what << ": nothing written, nothing flushed";
        for (const char* name : {"a", "b", "c"}) {
            Member m;
            ASSERT_EQ(m.open(img, name, FO_WRITE), 0u);
            ASSERT_EQ(m.write(img, "content"), 7);
            m.close(img);
            EXPECT_TRUE(trl::writerFinished(img.store, session, c.mode));
        }
        EXPECT_EQ(img.store.flushes, c.afterWriters) << c.what;
        // The second call must find nothing left to flush. The counts therefore go from 0 to 1
        // when flushing waits for the release, and stay at 3 when each of the three writers has
        // already flushed.
        EXPECT_TRUE(trl::sessionEnded(img.store, session));
        EXPECT_TRUE(trl::sessionEnded(img.store, session));
        EXPECT_EQ(img.store.flushes, c.afterRelease) << c.what;
    }
}

// Gives a picture of the library that does not depend on where the members lie, so it can be
// compared before and after a repair that changes the free list.
std::map<std::string, std::string> contents(Image& img) {
    std::map<std::string, std::string> out;
    for (const trl::DirEntry& e : members(img)) {
        const std::string name(reinterpret_cast<const char*>(e.name));
        Member r;
        EXPECT_EQ(r.open(img, name, FO_READ), 0u) << name;
        out[name] = r.read(img);
        r.close(img);
    }
    return out;
}

// After every possible interruption of creations, growths, moves and deletions, with opens that
// never closed (one writing, one denying writes), the repair leaves nothing lost or marked, keeps
// every member's content, and the library takes new members.
TEST(LibraryFormat, RepairLeavesNothingLostAfterAnyInterruption) {
    const auto script = [](Image& img) {
        Member m;
        if (m.open(img, "keep", FO_APPEND) != 0) return;
        (void)m.write(img, std::string(1500, 'k'));
        (void)m.tryClose(img);
        Member d;
        if (d.open(img, "gone", FO_WRITE | FO_TEXT) != 0) return;
        auto v = img.view();
        (void)trl::releaseMember(v, d.slot, d.state);
        Member n;
        // This member is never closed, so even the uninterrupted run leaves the mark of an open
        // writer for the repair to clear.
        if (n.open(img, "new", FO_WRITE) == 0) (void)n.write(img, std::string(900, 'n'));
    };
    int lostSeen = 0;
    for (std::size_t stopAfter = 0;; ++stopAfter) {
        Image img({36, 2, 64, 1});
        for (const char* name : {"keep", "gone", "x1", "x2", "x3"}) {
            Member m;
            ASSERT_EQ(m.open(img, name, FO_WRITE, 100), 0u);
            ASSERT_EQ(m.write(img, std::string(50, name[0])), 50);
            m.close(img);
        }
        // Opened before the write limit is set, so its deny-write count is in the image in every
        // round, and nothing closes it.
        Member denying;
        ASSERT_EQ(denying.open(img, "x2", FO_READ | FO_DENY_WRITE), 0u);
        img.store.writesLeft = stopAfter;
        script(img);
        const bool finished = img.store.writesLeft != 0;
        img.store.writesLeft = static_cast<std::size_t>(-1);

        // The audit works on the raw bytes and is taken before the repair. Its counts of lost
        // bytes and open marks are what the repair's own report has to match below.
        const library_test::LibraryAudit before = library_test::auditLibrary(img.store.bytes);
        ASSERT_TRUE(before.walkable && before.overlaps == 0) << stopAfter;
        lostSeen += before.lostBytes > 0;
        // Read before the repair and after the audit, so opening and closing the members for
        // reading must leave the number of marks unchanged.
        const auto kept = contents(img);
        auto v = img.view();
        trl::RepairReport report;
        ASSERT_EQ(trl::repairLibrary(v, report), Status::kOk) << stopAfter;
        const library_test::LibraryAudit after = library_test::auditLibrary(img.store.bytes);
        EXPECT_TRUE(after.clean())
            << stopAfter << ": lost " << after.lostBytes << ", marks " << after.openMarks;
        EXPECT_EQ(report.entriesCleared, before.openMarks) << stopAfter;
        EXPECT_EQ(report.bytesReturned, before.lostBytes) << stopAfter;
        EXPECT_EQ(contents(img), kept) << stopAfter;
        auto checked = img.view();
        EXPECT_EQ(trl::checkLayout(checked), Status::kOk) << stopAfter;
        Member later;
        EXPECT_EQ(later.open(img, "later", FO_WRITE), 0u) << stopAfter;
        // 3000 bytes are more than the 1024 the member starts with, so this write has to obtain
        // space through the repaired free list and give the old region back.
        EXPECT_EQ(later.write(img, std::string(3000, 'l')), 3000) << stopAfter;
        later.close(img);
        EXPECT_TRUE(library_test::auditLibrary(img.store.bytes).clean()) << stopAfter;
        if (finished) break;
        ASSERT_LT(stopAfter, 200u);
    }
    EXPECT_GT(lostSeen, 0) << "no interruption lost space: the script no longer tests the repair";
}

TEST(LibraryFormat, RepairReplacesABrokenFreeListAndRefusesSharedRegions) {
    Image img;
    for (const char* name : {"a", "b", "c", "d"}) {
        Member m;
        ASSERT_EQ(m.open(img, name, FO_WRITE), 0u);
        m.close(img);
    }
    // Deleting every other member keeps b between the two freed regions, so they cannot be joined
    // and the list has two records.
    for (const char* name : {"a", "c"}) {
        auto v = img.view();
        ASSERT_EQ(trl::deleteMember(v, oem(name)), 0u);
    }
    const Regions freed = img.freeList();
    ASSERT_EQ(freed.size(), 2u);
    // A back link that names nobody, as a writer killed between the two link updates leaves.
    Image broken = img;
    // Only the back link of the second region is cleared; the forward links still reach both
    // regions. No space is lost, which is why the repair reports two free regions but 0 bytes
    // returned.
    setLe32(broken.store.bytes, static_cast<std::size_t>(freed[1].first) + 8, 0);
    auto v = broken.view();
    trl::RepairReport report;
    ASSERT_EQ(trl::repairLibrary(v, report), Status::kOk);
    EXPECT_EQ(broken.freeList(), freed);
    EXPECT_EQ(report.bytesReturned, 0);
    EXPECT_EQ(report.freeRegions, 2);

    // Two members claiming one region: which one owns it cannot be known, so nothing is written.
    Image shared = img;
    const std::vector<trl::DirEntry> entries = members(shared);
    ASSERT_EQ(entries.size(), 2u);
    auto s = shared.view();
    trl::EntryRef second;
    ASSERT_EQ(trl::findEntry(s, oem("d"), second), Status::kOk);
    MemberRecord stolen = second.entry.record;
    // The order of entries depends on the buckets, so the code picks whichever of the two is not d
    // itself. Taking entries[0] blindly could give d its own region back and leave nothing shared.
    stolen.dataOffset = entries[0].record.dataOffset == second.entry.record.dataOffset
                            ? entries[1].record.dataOffset
                            : entries[0].record.dataOffset;
    // Writes the entry alone, without allocating or freeing anything, so both members now claim
    // one region and d's former region belongs to nobody.
    ASSERT_EQ(trl::writeRecord(s, second.position, stolen), Status::kOk);
    const std::vector<std::uint8_t> bytes = shared.store.bytes;
    EXPECT_EQ(trl::repairLibrary(s, report), Status::kDamaged);
    EXPECT_EQ(shared.store.bytes, bytes);
}

} // namespace
