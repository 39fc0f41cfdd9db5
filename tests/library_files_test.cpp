// Library files through the file layer, as programs use them: creation, many members across
// blocks and buckets with growth, deletion and reuse, a second process reading everything back,
// the write lock between processes, sharing, claiming, owners and enumeration.
#include "file_layer.h"
#include "files_test_support.h"
#include "layer_members.h"
#include "library/library.h"
#include "library_test_content.h"
#include "child_process.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace {

using files_test::ScratchDir;

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

class LibraryFiles : public ::testing::Test {
  protected:
    ScratchDir dir{L"libfiles"};
    std::wstring lib = dir / L"data.trl";
    void TearDown() override {
        fileCloseAll();
        libReleaseAll();
        setOwnerId(0);
    }
    std::wstring member(const std::wstring& name) const { return lib + L"\\" + name; }

    bool put(const std::wstring& name, const std::string& text, unsigned flags = FO_WRITE) {
        return files_test::putThroughLayer(member(name), text, flags);
    }
    std::string get(const std::wstring& name) { return files_test::getThroughLayer(member(name)); }
    // Opens and keeps the handle; lastFileError when refused (0 when accepted).
    std::uint32_t openHeld(const std::wstring& name, unsigned flags, FileHandle& h) {
        h = nullptr;
        return fileOpen(h, member(name).c_str(), flags) ? 0u : lastFileError;
    }
};

TEST_F(LibraryFiles, AFirstWriteCreatesLibraryAndMemberWithDefaults) {
    ASSERT_TRUE(put(L"a.txt", "hello"));
    libReleaseAll();
    const auto bytes = files_test::readBytes(lib);
    ASSERT_EQ(bytes.size(), 6390u + 1024u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 12),
              std::string("ZENTLIB 004\0", 12));
    EXPECT_EQ(le32(bytes, 14), 0u);
    EXPECT_EQ(get(L"A.TXT"), "hello");

    // Bucket counts: even ones are raised, below 2 there is no table.
    struct Case {
        int buckets;
        std::size_t size;
    };
    for (const Case c : {Case{4, 30 + 20 + 5 * 2116}, Case{1, 30 + 2116}, Case{-3, 30 + 2116}}) {
        const std::wstring path = dir / (L"b" + std::to_wstring(c.buckets + 10) + L".trl");
        ASSERT_EQ(libCreate(path.c_str(), 36, 32, 512, c.buckets), 0);
        EXPECT_EQ(files_test::readBytes(path).size(), c.size) << c.buckets;
        EXPECT_NE(libCreate(path.c_str(), 36, 32, 512, c.buckets), 0) << "exists";
    }
}

TEST_F(LibraryFiles, MemberNamesAreKeptWholeOrRefused) {
    struct Case {
        std::wstring name;
        bool accepted;
    };
    const Case cases[] = {
        {std::wstring(36, L'n'), true},
        {std::wstring(37, L'n'), false}, // longer than the library's maximum of 36
        {std::wstring(60, L'n'), false},
        {L"\u4e2d.txt", false}, // not in the OEM code page
        {L"Mixed.Case", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(put(c.name, "x"), c.accepted) << c.accepted;
        if (!c.accepted) {
            EXPECT_EQ(lastFileError, FERR_NOT_FOUND);
        }
        EXPECT_EQ(get(c.name) == "x", c.accepted) << "never found under another name";
    }
    // A new member's capacity follows setDefaultMemberSize, never below one free record.
    EXPECT_EQ(setDefaultMemberSize(5), 1024);
    ASSERT_TRUE(put(L"tiny", ""));
    EXPECT_EQ(setDefaultMemberSize(1024), 12);
    FileHandle h = nullptr;
    ASSERT_TRUE(fileOpen(h, member(L"tiny").c_str(), FO_READ));
    EXPECT_EQ(h->record.capacity, 12);
    fileClose(h);
}

TEST_F(LibraryFiles, ManyMembersSurviveGrowthDeletionAndReuseForASecondProcess) {
    using namespace library_test;
    for (int i = 0; i < kMemberCount; ++i)
        ASSERT_TRUE(put(memberName(i), memberContent(i, 0))) << i;
    // Grow some past their capacity after others were made behind them.
    for (int i = 0; i < kMemberCount; i += 11) {
        ASSERT_TRUE(put(memberName(i), std::string(1500, 'z'), FO_APPEND));
        ASSERT_TRUE(put(memberName(i), memberContent(i, 0)));
    }
    for (int i = 0; i < kMemberCount; ++i)
        if (recreated(i)) {
            ASSERT_EQ(fileDelete(member(memberName(i)).c_str()), 0) << i;
        }
    EXPECT_NE(get(memberName(0)).substr(0, 1), "a") << "deleted";
    libReleaseAll();

    // Free regions never sit next to each other: neighbours were joined.
    auto bytes = files_test::readBytes(lib);
    std::uint32_t regions = 0, lastEnd = 0;
    for (std::uint32_t at = le32(bytes, 14); at != 0 && regions < 10000;
         at = le32(bytes, at), ++regions) {
        ASSERT_LE(at + 12, bytes.size());
        EXPECT_GT(at, lastEnd) << "adjacent or overlapping free regions";
        lastEnd = at + le32(bytes, at + 4);
    }
    EXPECT_GT(regions, 0u);

    const std::size_t sizeBeforeReuse = bytes.size();
    for (int i = 0; i < kMemberCount; ++i)
        if (recreated(i) && memberContent(i, 1).size() <= 1024) {
            ASSERT_TRUE(put(memberName(i), memberContent(i, 1))) << i;
        }
    libReleaseAll();
    EXPECT_EQ(files_test::readBytes(lib).size(), sizeBeforeReuse) << "freed regions were reused";
    for (int i = 0; i < kMemberCount; ++i)
        if (recreated(i) && memberContent(i, 1).size() > 1024) {
            ASSERT_TRUE(put(memberName(i), memberContent(i, 1))) << i;
        }
    libReleaseAll();

    bytes = files_test::readBytes(lib);
    EXPECT_NE(le32(bytes, 30 + 12 + 32 * 66), 0u) << "bucket 0 spans several blocks";
    EXPECT_EQ(pltest::runSibling(L"library_peer.exe",
                                 L"verify \"" + lib + L"\" " + std::to_wstring(kMemberCount),
                                 60000),
              0);
}

// Without slack a member given most of a free region keeps the few bytes behind it: a free record
// there would lie over the next member.
TEST_F(LibraryFiles, ASmallSlackLeavesTheNeighbourAlone) {
    ASSERT_EQ(libCreate(lib.c_str(), 36, 32, 0, 3), 0);
    const int previous = setDefaultMemberSize(1030);
    ASSERT_TRUE(put(L"gap.txt", "g"));
    setDefaultMemberSize(previous);
    ASSERT_TRUE(put(L"next.txt", std::string(10, 'B')));
    ASSERT_EQ(fileDelete(member(L"gap.txt").c_str()), 0);
    ASSERT_TRUE(put(L"taker.txt", "t")); // 1024 of the 1030 free bytes

    EXPECT_EQ(get(L"next.txt"), std::string(10, 'B'));
    EXPECT_TRUE(put(L"later.txt", "l")) << lastFileError;
    FileHandle h = nullptr;
    ASSERT_EQ(openHeld(L"taker.txt", FO_READ, h), 0u);
    EXPECT_EQ(h->record.capacity, 1030);
    fileClose(h);
}

// A writer reads the library through its view, and while a view exists the system refuses to cut
// the file short: no one can take the entry away under an open member, and the close writes it
// back with the member's new content.
TEST_F(LibraryFiles, AWriterKeepsTheLibraryFromBeingCutShort) {
    ASSERT_TRUE(put(L"m.txt", "content"));
    FileHandle h = nullptr;
    ASSERT_EQ(openHeld(L"m.txt", FO_WRITE, h), 0u);
    const std::int64_t entry = h->entryPosition;
    HANDLE other =
        CreateFileW(lib.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    LARGE_INTEGER cut{};
    cut.QuadPart = entry;
    EXPECT_TRUE(SetFilePointerEx(other, cut, nullptr, FILE_BEGIN));
    EXPECT_FALSE(SetEndOfFile(other));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_USER_MAPPED_FILE));
    CloseHandle(other);
    const std::string text = "new content";
    EXPECT_EQ(fileWrite(h, text.data(), static_cast<int>(text.size())),
              static_cast<int>(text.size()));
    EXPECT_TRUE(fileClose(h)) << lastFileError;
    EXPECT_EQ(get(L"m.txt"), text);
}

// Deleting what is not there changes nothing, least of all the library.
TEST_F(LibraryFiles, DeletingAMissingMemberCreatesNothing) {
    ASSERT_TRUE(put(L"here.txt", "h"));
    libReleaseAll();
    const auto before = files_test::readBytes(lib);
    struct Case {
        std::wstring path;
        std::uint32_t error;
    };
    const Case cases[] = {
        {member(L"missing.txt"), FERR_NOT_FOUND},
        {member(std::wstring(37, L'n')), FERR_NOT_FOUND}, // longer than any name it can hold
        {dir / L"none.trl\\here.txt", FERR_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileDelete(c.path.c_str()), -1) << c.path;
        EXPECT_EQ(lastFileError, c.error) << c.path;
        libReleaseAll();
        EXPECT_TRUE(files_test::readBytes(lib) == before) << c.path;
    }
    EXPECT_FALSE(files_test::exists(dir / L"none.trl"));
    EXPECT_EQ(get(L"here.txt"), "h");
    EXPECT_EQ(fileDelete(member(L"HERE.TXT").c_str()), 0);
    EXPECT_EQ(fileDelete(member(L"here.txt").c_str()), -1) << "already gone";
}

TEST_F(LibraryFiles, OneWriterPerLibraryAcrossProcesses) {
    ASSERT_TRUE(put(L"a.txt", "first"));
    ASSERT_TRUE(put(L"b.txt", "second"));
    libReleaseAll();
    const std::wstring tag = std::to_wstring(GetCurrentProcessId());
    const std::wstring readyName = L"libtest-ready-" + tag, goName = L"libtest-go-" + tag;
    plwin::UniqueHandle ready{CreateEventW(nullptr, TRUE, FALSE, readyName.c_str())};
    plwin::UniqueHandle go{CreateEventW(nullptr, TRUE, FALSE, goName.c_str())};
    pltest::Child peer = pltest::startSibling(L"library_peer.exe", L"hold \"" + lib + L"\" a.txt " +
                                                                       readyName + L" " + goName);
    ASSERT_TRUE(peer);
    ASSERT_EQ(WaitForSingleObject(ready.get(), 20000), WAIT_OBJECT_0);

    FileHandle h = nullptr;
    EXPECT_EQ(openHeld(L"b.txt", FO_WRITE, h), FERR_LIBRARY_LOCKED);
    EXPECT_EQ(openHeld(L"b.txt", FO_APPEND, h), FERR_LIBRARY_LOCKED);
    EXPECT_EQ(get(L"b.txt"), "second") << "readers take no lock";
    SetEvent(go.get());
    ASSERT_EQ(WaitForSingleObject(peer.process.get(), 20000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(peer.process.get(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(put(L"b.txt", "third"));
    EXPECT_EQ(get(L"a.txt"), "") << "the peer's write open truncated it";
}

// A reader open here while a writer in another process moves the member and hands its old region
// to a new member: the reader goes on with the member where it now is, or learns it is gone.
TEST_F(LibraryFiles, AReaderFollowsAMemberMovedOrDeletedByAnotherProcess) {
    const std::string original = "0123456789abcdefghij";
    struct Case {
        const wchar_t* change;
        bool readBefore;     // the original content read before the change
        std::string rest;    // what the reader gets after the change
        std::uint32_t error; // lastFileError after that read
    };
    const Case cases[] = {
        {L"grow", true, std::string(2000, 'g'), 0},
        {L"grow", false, original + std::string(2000, 'g'), 0}, // not the filler in its old place
        {L"delete", true, "", FERR_NOT_FOUND},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(put(L"moved.txt", original)) << c.change;
        ASSERT_TRUE(put(L"behind.txt", "b")) << "moved.txt is not at the end";
        FileHandle h = nullptr;
        ASSERT_EQ(openHeld(L"moved.txt", FO_READ, h), 0u);
        if (c.readBefore) {
            // All of it, so nothing is left in the slot's read-ahead.
            std::string start(original.size(), '\0');
            ASSERT_EQ(fileRead(h, start.data(), static_cast<int>(start.size())), 20);
            ASSERT_EQ(start, original);
        }

        EXPECT_EQ(pltest::runSibling(L"library_peer.exe",
                                     L"change \"" + lib + L"\" moved.txt " + c.change, 20000),
                  0)
            << c.change;
        EXPECT_EQ(get(L"filler.txt"), std::string(1024, 'F'));

        std::string rest(4000, '\0');
        const int n = fileRead(h, rest.data(), static_cast<int>(rest.size()));
        EXPECT_EQ(lastFileError, c.error) << c.change << c.readBefore;
        rest.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        EXPECT_EQ(rest, c.rest) << c.change << c.readBefore;
        fileClose(h);
        // The reader's close took nothing of the writer's back.
        if (c.error == 0) {
            EXPECT_EQ(get(L"moved.txt"), original + std::string(2000, 'g'));
        }
        EXPECT_EQ(get(L"filler.txt"), std::string(1024, 'F'));
        ASSERT_EQ(fileDelete(member(L"filler.txt").c_str()), 0);
        if (c.error == 0) {
            ASSERT_EQ(fileDelete(member(L"moved.txt").c_str()), 0);
        }
    }
}

TEST_F(LibraryFiles, SharingAndClaimingRules) {
    struct Case {
        const char* what;
        unsigned first, second;
        std::uint32_t secondError;
        bool otherMember = false;
    };
    const Case cases[] = {
        {"deny-write stops writers", FO_DENY_WRITE, FO_WRITE, FERR_DENY_WRITE},
        {"deny-write lets readers in", FO_DENY_WRITE, FO_READ, 0},
        {"deny-read stops read-write", FO_DENY_READ, FO_READWRITE, FERR_DENY_READ},
        {"a plain read checks no deny", FO_DENY_READ, FO_READ, 0},
        {"a claim stops writers", FO_CLAIM, FO_APPEND, FERR_CLAIMED},
        {"one writer per library", FO_WRITE, FO_WRITE, FERR_LIBRARY_LOCKED, true},
        {"one writer per library, same member", FO_READWRITE, FO_APPEND, FERR_LIBRARY_LOCKED},
        {"readers share", FO_READ, FO_READ, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(put(L"m.txt", "content")) << c.what;
        ASSERT_TRUE(put(L"n.txt", "other")) << c.what;
        FileHandle first = nullptr, second = nullptr;
        ASSERT_EQ(openHeld(L"m.txt", c.first, first), 0u) << c.what;
        EXPECT_EQ(openHeld(c.otherMember ? L"n.txt" : L"m.txt", c.second, second), c.secondError)
            << c.what;
        if (second) fileClose(second);
        fileClose(first);
        // Closing gave the counts back; only a claim stays.
        const std::uint32_t after = openHeld(L"m.txt", FO_READWRITE, first);
        EXPECT_EQ(after, (c.first & FO_CLAIM) ? FERR_CLAIMED : 0u) << c.what;
        if (first) fileClose(first);
        if (c.first & FO_CLAIM) {
            ASSERT_TRUE(fileSetAttributes(member(L"m.txt").c_str(), A_CLAIMED, false));
        }
    }

    // Attribute bits decide what a member allows.
    ASSERT_TRUE(fileSetAttributes(member(L"m.txt").c_str(), A_WRITABLE, false));
    FileHandle h = nullptr;
    EXPECT_EQ(openHeld(L"m.txt", FO_WRITE, h), FERR_READ_ONLY);
    ASSERT_TRUE(fileSetAttributes(member(L"m.txt").c_str(), A_WRITABLE | A_READABLE, true));
    ASSERT_TRUE(fileSetAttributes(member(L"m.txt").c_str(), A_READABLE, false));
    EXPECT_EQ(openHeld(L"m.txt", FO_READWRITE, h), FERR_NOT_READABLE);
}

TEST_F(LibraryFiles, OwnersGuardStatusChanges) {
    ASSERT_TRUE(put(L"owned.txt", "x"));
    ASSERT_TRUE(fileSetOwner(member(L"owned.txt").c_str(), 7));
    setOwnerId(8);
    EXPECT_FALSE(fileSetAttributes(member(L"owned.txt").c_str(), A_SPARE, true));
    EXPECT_EQ(lastFileError, FERR_OWNER);
    setOwnerId(7);
    EXPECT_TRUE(fileSetAttributes(member(L"owned.txt").c_str(), A_SPARE, true));
    // The owner sits in the entry, written back at close.
    FindRecord r{};
    ASSERT_EQ(findFirst(member(L"owned.txt").c_str(), 0, r), 0);
    EXPECT_EQ(r.rawStatus[2] | r.rawStatus[3] << 8, 7);
    EXPECT_TRUE(r.attributes & A_SPARE);
    findClose(r);
}

TEST_F(LibraryFiles, EnumerationListsEveryMemberOnce) {
    std::set<std::wstring> made;
    for (int i = 0; i < 80; ++i) {
        const std::wstring name = L"e" + std::to_wstring(i) + L".dat";
        ASSERT_TRUE(put(name, "e"));
        made.insert(name);
    }
    ASSERT_EQ(fileDelete(member(L"e5.dat").c_str()), 0);
    made.erase(L"e5.dat");
    ASSERT_TRUE(put(L"noext", "n"));
    made.insert(L"noext"); // "*.*" takes names without an extension too

    FindRecord r{};
    std::vector<std::wstring> seen;
    for (int code = findFirst(member(L"*.*").c_str(), kFindAttributeDirectories, r); code == 0;
         code = findNext(r))
        seen.push_back(r.name);
    findClose(r);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), L"..");
    seen.erase(seen.begin());
    EXPECT_EQ(std::set<std::wstring>(seen.begin(), seen.end()), made);
    EXPECT_EQ(seen.size(), made.size());

    FindRecord one{};
    ASSERT_EQ(findFirst(member(L"E17.DAT").c_str(), 0, one), 0);
    EXPECT_STREQ(one.name, L"e17.dat");
    EXPECT_EQ(one.found.size, 1u);
    EXPECT_NE(findNext(one), 0);
    findClose(one);
}

// A search in one library while another thread opens members of other libraries. With three of
// the five cached libraries held open, the searched library and the other thread's two share the
// last two descriptors, so the steps of either keep evicting the other's library; the library
// being searched must never be taken away in the middle of a step.
TEST_F(LibraryFiles, ASearchSurvivesEvictionsByAnotherThread) {
    std::set<std::wstring> made;
    for (int i = 0; i < 40; ++i) {
        const std::wstring name = L"s" + std::to_wstring(i) + L".dat";
        ASSERT_TRUE(put(name, "s"));
        made.insert(name);
    }
    std::vector<std::wstring> others;
    for (int i = 0; i < 5; ++i) {
        others.push_back(dir / (L"o" + std::to_wstring(i) + L".trl\\m.txt"));
        FileHandle h = nullptr;
        ASSERT_TRUE(fileOpen(h, others.back().c_str(), FO_WRITE));
        fileClose(h);
    }
    std::vector<FileHandle> held(3, nullptr);
    for (std::size_t i = 0; i < held.size(); ++i)
        ASSERT_TRUE(fileOpen(held[i], others[i].c_str(), FO_READ));
    struct Opener {
        const std::wstring* paths; // two of them
        volatile LONG stop;
        static DWORD WINAPI run(void* p) {
            auto* self = static_cast<Opener*>(p);
            for (std::size_t i = 0; !self->stop; ++i) {
                FileHandle h = nullptr;
                if (fileOpen(h, self->paths[i % 2].c_str(), FO_READ)) fileClose(h);
            }
            return 0;
        }
    } opener{&others[3], 0};
    HANDLE thread = CreateThread(nullptr, 0, Opener::run, &opener, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    const DWORD until = GetTickCount() + 2000;
    for (int round = 0; GetTickCount() < until; ++round) {
        FindRecord r{};
        std::set<std::wstring> seen;
        int code = findFirst(member(L"*.dat").c_str(), 0, r);
        for (; code == 0; code = findNext(r)) seen.insert(r.name);
        findClose(r);
        if (seen != made) {
            ADD_FAILURE() << "round " << round << ": " << seen.size() << " members, code " << code;
            break;
        }
    }
    InterlockedExchange(&opener.stop, 1);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    for (FileHandle& h : held) fileClose(h);
}

TEST_F(LibraryFiles, TheCacheKeepsFiveLibrariesAndEvictsTheOldest) {
    std::vector<LibraryDescriptor*> libs;
    for (int i = 0; i < 6; ++i) {
        const std::wstring path = dir / (L"c" + std::to_wstring(i) + L".trl");
        ASSERT_EQ(libCreateDefault(path.c_str()), 0);
        libs.push_back(libOpen(path.c_str()));
        ASSERT_NE(libs.back(), nullptr);
    }
    EXPECT_EQ(libs[5], libs[0]) << "the least recently used descriptor was reused";
    EXPECT_EQ(libOpen((dir / L"C5.TRL").c_str()), libs[5]) << "paths compare without case";
    // With a member open in every cached library, a sixth library cannot be opened.
    std::vector<FileHandle> held;
    for (int i = 1; i < 6; ++i) {
        FileHandle h = nullptr;
        ASSERT_TRUE(
            fileOpen(h, (dir / (L"c" + std::to_wstring(i) + L".trl\\m")).c_str(), FO_WRITE));
        held.push_back(h);
    }
    EXPECT_EQ(libOpen((dir / L"c0.trl").c_str()), nullptr);
    EXPECT_EQ(libRelease(libs[1]), 0) << "a member is open";
    for (FileHandle& h : held) fileClose(h);
    EXPECT_EQ(libReleaseAll(), 5);
}

} // namespace
