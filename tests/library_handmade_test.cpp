// Library files written byte by byte here, from the format alone, and read through the file layer;
// then the same file damaged in the ways a truncated, corrupted or hostile file can be.
#include "file_layer.h"
#include "files_test_support.h"
#include "library/library.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using files_test::ScratchDir;

// Low byte first, as the format stores its numbers. Like put32 it needs the bytes to exist
// already.
void put16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One bucket, two entries per block: header (30), block at 30 (2 x 66 + 4 = 136), data at 166.
constexpr std::size_t kBlock = 30, kEntry0 = 30, kEntry1 = 96, kNext = 162, kData0 = 166,
                      kData1 = 182, kEnd = 194;

// Fills a 66-byte entry in place. The name gets no terminator of its own and relies on the vector
// being zeroed; it has to stay below 38 bytes, where the offset field starts.
void entry(Bytes& b, std::size_t at, const char* name, std::uint32_t offset, std::uint32_t size,
           std::uint32_t capacity, unsigned attributes) {
    for (std::size_t i = 0; name[i]; ++i) b[at + i] = static_cast<std::uint8_t>(name[i]);
    put32(b, at + 38, offset), put32(b, at + 42, size), put32(b, at + 46, capacity);
    // The first three bytes are day, month and year as the stamp test reads them back; the year is
    // kept as the raw value 126.
    const std::uint8_t stamp[6] = {15, 12, 126, 8, 30, 5};
    for (int i = 0; i < 6; ++i) b[at + 50 + i] = stamp[i];
    put16(b, at + 60, attributes);
}

// Builds a sound library of 194 bytes without calling the library's writer, so a mistake made
// alike in its writing and reading cannot hide. Bytes 14 to 17 stay 0, which means an empty free
// list.
Bytes handMade() {
    Bytes b(kEnd, 0);
    const char magic[] = "ZENTLIB 004";
    for (std::size_t i = 0; i < sizeof magic - 1; ++i) b[i] = static_cast<std::uint8_t>(magic[i]);
    // Two entries per block, a slack of 512 and a single bucket. With one bucket there is no
    // offset table, so the block starts right behind the header at 30.
    put16(b, 22, 36), put16(b, 24, 2), put16(b, 26, 512), put16(b, 28, 1);
    // Five bytes used out of 16, from 166 up to 182, where the region of second.bin begins.
    entry(b, kEntry0, "HELLO.TXT", kData0, 5, 16, 0x0002 | 0x0020 | 0x0040);
    // Left marked open for writing by a writer that died.
    entry(b, kEntry1, "second.bin", kData1, 3, 12, 0x0001 | 0x0002 | 0x0020 | 0x0040);
    const std::string text = "Hello", bin = "abc";
    std::copy(text.begin(), text.end(), b.begin() + kData0);
    std::copy(bin.begin(), bin.end(), b.begin() + kData1);
    return b;
}

class HandMadeLibrary : public ::testing::Test {
  protected:
    ScratchDir dir{L"libhand"};
    // Handles go first, then the libraries kept open behind them. The framework also calls this
    // when an ASSERT has left a test halfway.
    void TearDown() override {
        fileCloseAll();
        libReleaseAll();
    }
    // A failed open gives a text that no member here contains, so it shows up in the comparison.
    // At most 64 bytes are read, enough for the short members used here.
    std::string read(const std::wstring& path) {
        FileHandle h = nullptr;
        if (!fileOpen(h, path.c_str(), FO_READ)) return "<error>";
        char buf[64] = {};
        const int n = fileRead(h, buf, sizeof buf);
        fileClose(h);
        return std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0));
    }
};

TEST_F(HandMadeLibrary, IsReadWrittenAndListed) {
    const std::wstring lib = dir / L"hand.trl";
    files_test::writeBytes(lib, handMade());
    // A member is addressed as the library file's path, a backslash and its name, which is matched
    // without regard to ASCII case.
    EXPECT_EQ(read(lib + L"\\hello.txt"), "Hello");
    FileStamp stamp{};
    ASSERT_EQ(fileGetStamp((lib + L"\\Hello.Txt").c_str(), stamp), 0);
    EXPECT_EQ(stamp.day, 15);
    EXPECT_EQ(stamp.month, 12);
    EXPECT_EQ(stamp.year, 126);

    // A stale open-for-writing mark does not lock the member out for good.
    FileHandle h = nullptr;
    ASSERT_TRUE(fileOpen(h, (lib + L"\\SECOND.BIN").c_str(), FO_APPEND));
    // 3 + 13 = 16 bytes exceed the capacity of 12, so the append has to enlarge the region.
    ASSERT_EQ(fileWrite(h, "defghijklmnop", 13), 13);
    ASSERT_TRUE(fileClose(h));
    EXPECT_EQ(read(lib + L"\\second.bin"), "abcdefghijklmnop");

    std::vector<std::wstring> names;
    FindRecord r{};
    for (int code = findFirst((lib + L"\\*.*").c_str(), 0, r); code == 0; code = findNext(r))
        names.push_back(r.name);
    findClose(r);
    // Names come back in entry order and in the spelling that was stored, not the one used to open
    // them.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"HELLO.TXT", L"second.bin"}));
    // Lets go of the cached library before the file is read directly.
    libReleaseAll();

    // The member at the end of the file grew where it was, by the request plus the slack.
    const Bytes after = files_test::readBytes(lib);
    // 182 + 16 + 512 = 710: the region still starts at kData1 and now has a capacity of 528.
    ASSERT_EQ(after.size(), kData1 + 16 + 512);
    // The offset 182 and the size 16 each fit in the lowest byte of their field, so one byte is
    // compared.
    EXPECT_EQ(after[kEntry1 + 38], kData1);
    EXPECT_EQ(after[kEntry1 + 42], 16);
    EXPECT_EQ(after[kEntry1 + 60] & 0x0001, 0) << "open mark cleared at close";
}

TEST_F(HandMadeLibrary, AFileThatCannotBeWrittenIsUsedReadOnly) {
    const std::wstring lib = dir / L"locked.trl";
    files_test::writeBytes(lib, handMade());
    // Another opener that lets others read but not write.
    HANDLE holder =
        CreateFileW(lib.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // The holder shares reading alone, so opening the file for writing fails and the library has
    // to fall back to reading.
    LibraryDescriptor* d = libOpen(lib.c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(libIsReadOnly(d));
    EXPECT_EQ(read(lib + L"\\hello.txt"), "Hello");
    FileHandle h = nullptr;
    // Refused at open, before any data could be accepted that the file cannot take.
    EXPECT_FALSE(fileOpen(h, (lib + L"\\hello.txt").c_str(), FO_APPEND));
    EXPECT_EQ(lastFileError, FERR_READ_ONLY);
    // Status changes go through a reading open; their close cannot store them and says so.
    EXPECT_FALSE(fileSetAttributes((lib + L"\\hello.txt").c_str(), A_SPARE, true));
    EXPECT_EQ(lastFileError, FERR_READ_ONLY);
    EXPECT_FALSE(fileSetOwner((lib + L"\\hello.txt").c_str(), 3));
    EXPECT_EQ(lastFileError, FERR_READ_ONLY);
    ASSERT_TRUE(fileOpen(h, (lib + L"\\hello.txt").c_str(), FO_READ));
    EXPECT_TRUE(fileClose(h)) << "a close with nothing to store succeeds";
    libReleaseAll();
    CloseHandle(holder);
    // Neither the refused changes nor the plain open and close left a trace in the file.
    EXPECT_EQ(files_test::readBytes(lib), handMade());
}

TEST_F(HandMadeLibrary, DamagedFilesGiveAClearErrorAndStayUnchanged) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        unsigned flags;
        const wchar_t* name;
    };
    // The chain cases ask for a name that does not exist: hello.txt would be found in the first
    // block and the bad link never followed. Cutting the file to 168 bytes leaves two of the five
    // bytes of Hello. With its region moved to 174, second.bin reaches into the bytes 166 to 181
    // of hello.txt.
    const Case cases[] = {
        {"truncated inside the block", [](Bytes& b) { b.resize(100); }, FO_READ, L"hello.txt"},
        {"header cut short", [](Bytes& b) { b.resize(20); }, FO_READ, L"hello.txt"},
        {"data beyond the end", [](Bytes& b) { b.resize(kData0 + 2); }, FO_READ, L"hello.txt"},
        {"size beyond the file", [](Bytes& b) { put32(b, kEntry0 + 42, 0x7FFFFFF0); }, FO_READ,
         L"hello.txt"},
        {"negative offset", [](Bytes& b) { put32(b, kEntry0 + 38, 0xFFFFFF00); }, FO_READ,
         L"hello.txt"},
        {"offset into the header", [](Bytes& b) { put32(b, kEntry0 + 38, 2); }, FO_READ,
         L"hello.txt"},
        {"block chain loops to itself", [](Bytes& b) { put32(b, kNext, kBlock); }, FO_READ,
         L"missing.txt"},
        {"block chain leaves the file", [](Bytes& b) { put32(b, kNext, 0x10000000); }, FO_READ,
         L"missing.txt"},
        {"free list loops",
         [](Bytes& b) {
             // Two regions of 24 bytes, at 194 and 218, that name each other as next. The file is
             // extended to 242 so that both lie inside it.
             b.resize(kEnd + 48, 0);
             put32(b, 14, kEnd);
             put32(b, kEnd, kEnd + 24), put32(b, kEnd + 4, 24);
             put32(b, kEnd + 24, kEnd), put32(b, kEnd + 28, 24);
         },
         FO_WRITE, L"new.txt"},
        {"free region beyond the file",
         [](Bytes& b) {
             b.resize(kEnd + 24, 0);
             put32(b, 14, kEnd);
             put32(b, kEnd + 4, 0x01000000);
         },
         FO_WRITE, L"new.txt"},
        {"no entries per block", [](Bytes& b) { put16(b, 24, 0); }, FO_READ, L"hello.txt"},
        // Structures claiming the same bytes: a writer of any member would change another's.
        {"member region inside the directory block",
         [](Bytes& b) { put32(b, kEntry1 + 38, kEntry0 + 40); }, FO_APPEND, L"second.bin"},
        {"member region reaching into another member",
         [](Bytes& b) { put32(b, kEntry1 + 38, kData0 + 8); }, FO_APPEND, L"hello.txt"},
        {"two members share one region", [](Bytes& b) { put32(b, kEntry1 + 38, kData0); }, FO_WRITE,
         L"new.txt"},
        {"free region over a member",
         [](Bytes& b) {
             // Exactly the 12 bytes of second.bin. The region is well formed in itself and
             // conflicts just with the entry that owns it.
             put32(b, 14, kData1);
             put32(b, kData1, 0), put32(b, kData1 + 4, 12), put32(b, kData1 + 8, 0);
         },
         FO_WRITE, L"new.txt"},
        {"free region inside the directory block",
         [](Bytes& b) { put32(b, 14, kEntry1), put32(b, kEntry1 + 4, 24); }, FO_APPEND,
         L"hello.txt"},
        {"member region over a free region",
         [](Bytes& b) {
             // The free region starts at 194. A capacity of 24 makes second.bin end at 206, 12
             // bytes into it.
             b.resize(kEnd + 24, 0);
             put32(b, 14, kEnd);
             put32(b, kEnd + 4, 24);
             put32(b, kEntry1 + 46, 24);
         },
         FO_APPEND, L"second.bin"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new file name per case, so no library cached under an earlier name can answer for this
        // one.
        const std::wstring lib = dir / (L"bad" + std::to_wstring(n++) + L".trl");
        Bytes bytes = handMade();
        c.damage(bytes);
        files_test::writeBytes(lib, bytes);
        FileHandle h = nullptr;
        EXPECT_FALSE(fileOpen(h, (lib + L"\\" + c.name).c_str(), c.flags)) << c.what;
        EXPECT_EQ(lastFileError, FERR_LIBRARY_DAMAGED) << c.what;
        if (h) fileClose(h);
        FindRecord r{};
        // Listing a damaged library may succeed or fail; it has to come to an end without changing
        // the file. The counter stops the loop after ten entries if the listing does not end by
        // itself.
        for (int code = findFirst((lib + L"\\*.*").c_str(), 0, r), k = 0; code == 0 && k < 10;
             code = findNext(r), ++k) {
        }
        findClose(r);
        libReleaseAll();
        // Compared with the damaged bytes, not the sound ones: a refused open must neither repair
        // nor alter the file.
        EXPECT_EQ(files_test::readBytes(lib), bytes) << c.what;
    }
}

// A library changed by someone else while this process keeps it cached: the next writer sees the
// changed free list and checks the whole layout again.
TEST_F(HandMadeLibrary, DamageWhileCachedIsFoundByTheNextWriter) {
    const std::wstring lib = dir / L"cached.trl";
    files_test::writeBytes(lib, handMade());
    FileHandle h = nullptr;
    // This append passes the layout check and leaves the library cached. Five bytes fit in the
    // capacity of 12, so second.bin stays where it is.
    ASSERT_TRUE(fileOpen(h, (lib + L"\\second.bin").c_str(), FO_APPEND));
    ASSERT_EQ(fileWrite(h, "de", 2), 2);
    ASSERT_TRUE(fileClose(h));

    // A free region laid over hello.txt, written through a handle of its own.
    Bytes damage(12, 0);
    // A complete free record: next 0, length 16, previous 0. Placed at kData0 it covers the whole
    // region of hello.txt.
    put32(damage, 4, 16);
    HANDLE other =
        CreateFileW(lib.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    // On a handle opened without FILE_FLAG_OVERLAPPED this structure merely supplies the file
    // offset; the write still completes before the call returns.
    OVERLAPPED at{};
    at.Offset = kData0;
    EXPECT_TRUE(WriteFile(other, damage.data(), 12, &done, &at));
    Bytes head(4, 0);
    // Makes the list head in the header point at the new record. This is the change a later writer
    // can notice.
    put32(head, 0, kData0);
    at.Offset = 14;
    EXPECT_TRUE(WriteFile(other, head.data(), 4, &done, &at));
    CloseHandle(other);

    const Bytes before = files_test::readBytes(lib);
    // The member named here is intact. It is refused because the overlap elsewhere makes the free
    // list unfit for use by a writer.
    EXPECT_FALSE(fileOpen(h, (lib + L"\\second.bin").c_str(), FO_APPEND));
    EXPECT_EQ(lastFileError, FERR_LIBRARY_DAMAGED);
    // Reading takes nothing from the free list, so the three original bytes and the two appended
    // ones still come back.
    EXPECT_EQ(read(lib + L"\\second.bin"), "abcde") << "readers go on";
    libReleaseAll();
    EXPECT_EQ(files_test::readBytes(lib), before);
}

} // namespace
