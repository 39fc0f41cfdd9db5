// Library files after crashes: a process killed while it creates a library leaves the name free,
// a file under a library's name that is no library says so from every call that meets it, and
// the repair gives back what killed writers left, refused while anyone has the library open.
#include "file_layer.h"
#include "files_test_support.h"
#include "layer_members.h"
#include "library/library.h"
#include "library_audit.h"
#include "child_process.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

using files_test::backdate;
using files_test::ScratchDir;
using library_test::auditLibrary;
using library_test::LibraryAudit;

void kill(pltest::Child& child) {
    TerminateProcess(child.process.get(), 9);
    WaitForSingleObject(child.process.get(), 20000);
}

class LibraryDurability : public ::testing::Test {
  protected:
    ScratchDir dir{L"libdurable"};
    std::wstring lib = dir / L"lib.trl";
    void TearDown() override {
        fileCloseAll();
        libReleaseAll();
    }
    std::wstring member(const std::wstring& name) const { return lib + L"\\" + name; }
    bool put(const std::wstring& name, const std::string& text, unsigned flags = FO_WRITE) {
        return files_test::putThroughLayer(member(name), text, flags);
    }
    std::string get(const std::wstring& name) { return files_test::getThroughLayer(member(name)); }
};

TEST_F(LibraryDurability, AFileThatIsNoLibraryGivesItsOwnCodeEverywhere) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const std::string text = "not a library, only text\r\n";
    const Case cases[] = {
        {"an empty file", {}},
        {"a zeroed header", std::vector<std::uint8_t>(30, 0)},
        {"a zeroed header and table", std::vector<std::uint8_t>(42, 0)},
        {"a zeroed library", std::vector<std::uint8_t>(6186, 0)},
        {"a text file", std::vector<std::uint8_t>(text.begin(), text.end())},
    };
    for (const Case& c : cases) {
        files_test::writeBytes(lib, c.bytes);
        const auto expectNoLibrary = [&](bool failed, const char* call) {
            EXPECT_TRUE(failed) << c.what << ": " << call;
            EXPECT_EQ(lastFileError, FERR_NOT_LIBRARY) << c.what << ": " << call;
            lastFileError = 0;
        };
        lastFileError = 0;
        expectNoLibrary(libOpen(lib.c_str()) == nullptr, "libOpen");
        expectNoLibrary(libCreateDefault(lib.c_str()) != 0, "libCreate");
        FileHandle h = nullptr;
        expectNoLibrary(!fileOpen(h, member(L"probe.txt").c_str(), FO_WRITE), "write open");
        expectNoLibrary(!fileOpen(h, member(L"probe.txt").c_str(), FO_READ), "read open");
        FindRecord found;
        expectNoLibrary(findFirst(member(L"*.*").c_str(), kFindAttributeDirectories, found) != 0,
                        "findFirst");
        findClose(found);
        expectNoLibrary(fileDelete(member(L"probe.txt").c_str()) != 0, "fileDelete");
        expectNoLibrary(!libRepair(lib.c_str()), "libRepair");
        EXPECT_EQ(files_test::readBytes(lib), c.bytes) << c.what << ": left as it was";
    }
}

TEST_F(LibraryDurability, AProcessKilledInsideLibCreateLeavesTheNameFree) {
    pltest::Child creator = pltest::startSibling(L"library_peer.exe", L"create \"" + lib + L"\"");
    ASSERT_TRUE(creator);
    // Killed as soon as its creation has written anything, under whatever name.
    const auto wroteSomething = [&] {
        WIN32_FIND_DATAW fd;
        plwin::UniqueFindHandle search{FindFirstFileW((dir / L"*").c_str(), &fd)};
        if (!search) return false;
        do
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && fd.nFileSizeLow > 0)
                return true;
        while (FindNextFileW(search.get(), &fd));
        return false;
    };
    const bool wrote = pltest::waitUntil(wroteSomething, 20000, 1);
    kill(creator);
    ASSERT_TRUE(wrote);

    WIN32_FILE_ATTRIBUTE_DATA left{};
    EXPECT_FALSE(GetFileAttributesExW(lib.c_str(), GetFileExInfoStandard, &left))
        << "a file of " << left.nFileSizeLow << " bytes holds the library's name";
    lastFileError = 0;
    EXPECT_EQ(libOpen(lib.c_str()), nullptr);
    EXPECT_EQ(lastFileError, FERR_NOT_FOUND);
    ASSERT_TRUE(put(L"probe.txt", "made after the kill"));
    EXPECT_EQ(get(L"probe.txt"), "made after the kill");

    // What the killed creation built in stays until it is stale; the next creation in that folder
    // removes it then.
    const std::vector<std::wstring> building = files_test::listNames(dir.path(), L"TRL*.tmp");
    ASSERT_EQ(building.size(), 1u);
    ASSERT_TRUE(backdate(dir / building[0], 2));
    ASSERT_EQ(libCreateDefault((dir / L"second.trl").c_str()), 0);
    EXPECT_TRUE(files_test::listNames(dir.path(), L"TRL*.tmp").empty());
    EXPECT_NE(libOpen((dir / L"second.trl").c_str()), nullptr);
}

// Writers killed at random moments of growth, creation and deletion, and one killed while it held
// a member open for writing: the audit finds lost regions and the stale mark, the repair is
// refused while an open exists here or in another process, then leaves nothing for the audit to
// find, and every member reads back.
TEST_F(LibraryDurability, RepairGivesBackWhatKilledWritersLeft) {
    constexpr int kStable = 30;
    const auto stableContent = [](int i) {
        return std::string(static_cast<std::size_t>(50 + i * 61), static_cast<char>('a' + i));
    };
    for (int i = 0; i < kStable; ++i)
        ASSERT_TRUE(put(L"s" + std::to_wstring(i) + L".txt", stableContent(i)));
    libReleaseAll();

    const std::wstring tag = std::to_wstring(GetCurrentProcessId());
    const std::wstring progressName = L"libdurable-progress-" + tag;
    plwin::UniqueHandle mapping{CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                   4096, progressName.c_str())};
    ASSERT_TRUE(mapping);
    plwin::MappedView view(mapping.get(), FILE_MAP_WRITE);
    ASSERT_TRUE(view);
    auto* progress = view.as<volatile LONG>();
    LibraryAudit before;
    int kills = 0;
    for (; kills < 4 || (before.lostBytes == 0 && kills < 24); ++kills) {
        InterlockedExchange(progress, 0);
        pltest::Child writer =
            pltest::startSibling(L"library_peer.exe", L"scribble \"" + lib + L"\" " + progressName);
        ASSERT_TRUE(writer);
        const bool busy = pltest::waitUntil([&] { return *progress >= 1 + kills % 3; }, 20000, 1);
        kill(writer);
        ASSERT_TRUE(busy) << "kill " << kills;
        before = auditLibrary(files_test::readBytes(lib));
        ASSERT_TRUE(before.walkable && before.overlaps == 0) << "kill " << kills;
    }
    const std::wstring readyName = L"libdurable-ready-" + tag, goName = L"libdurable-go-" + tag;
    plwin::UniqueHandle ready{CreateEventW(nullptr, TRUE, FALSE, readyName.c_str())};
    plwin::UniqueHandle go{CreateEventW(nullptr, TRUE, FALSE, goName.c_str())};
    pltest::Child holder = pltest::startSibling(
        L"library_peer.exe", L"hold \"" + lib + L"\" held.txt " + readyName + L" " + goName);
    ASSERT_TRUE(holder);
    ASSERT_EQ(WaitForSingleObject(ready.get(), 20000), WAIT_OBJECT_0);
    kill(holder);
    before = auditLibrary(files_test::readBytes(lib));
    RecordProperty("writers_killed", kills + 1);
    RecordProperty("lost_bytes", static_cast<int>(before.lostBytes));
    RecordProperty("open_marks", before.openMarks);
    EXPECT_GT(before.lostBytes, 0) << "after " << kills << " kills";
    EXPECT_GE(before.openMarks, 1);
    FileHandle h = nullptr;

    // Refused while a member is open here, and while another process has the library open.
    ASSERT_TRUE(fileOpen(h, member(L"s1.txt").c_str(), FO_READ));
    EXPECT_FALSE(libRepair(lib.c_str()));
    EXPECT_EQ(lastFileError, FERR_LIBRARY_IN_USE);
    fileClose(h);
    ResetEvent(ready.get());
    pltest::Child reader = pltest::startSibling(
        L"library_peer.exe", L"hold \"" + lib + L"\" other.txt " + readyName + L" " + goName);
    ASSERT_TRUE(reader);
    ASSERT_EQ(WaitForSingleObject(ready.get(), 20000), WAIT_OBJECT_0);
    EXPECT_FALSE(libRepair(lib.c_str()));
    EXPECT_EQ(lastFileError, FERR_LIBRARY_IN_USE);
    SetEvent(go.get());
    ASSERT_EQ(WaitForSingleObject(reader.process.get(), 20000), WAIT_OBJECT_0);
    // The other process wrote a member of its own; the refusals repaired nothing.
    const LibraryAudit refused = auditLibrary(files_test::readBytes(lib));
    EXPECT_EQ(refused.openMarks, before.openMarks);
    LibRepairReport report;
    ASSERT_TRUE(libRepair(lib.c_str(), &report)) << lastFileError;
    const LibraryAudit after = auditLibrary(files_test::readBytes(lib));
    EXPECT_TRUE(after.clean()) << "lost " << after.lostBytes << ", open marks " << after.openMarks
                               << ", back links " << after.staleBackLinks;
    EXPECT_EQ(report.entriesCleared, refused.openMarks);
    EXPECT_EQ(report.bytesReturned, refused.lostBytes);
    EXPECT_EQ(after.members, refused.members);

    for (int i = 0; i < kStable; ++i)
        EXPECT_EQ(get(L"s" + std::to_wstring(i) + L".txt"), stableContent(i)) << i;
    FindRecord found;
    int listed = 0;
    for (int r = findFirst(member(L"*.*").c_str(), 0, found); r == 0; r = findNext(found)) {
        ++listed;
        FileHandle m = nullptr;
        ASSERT_TRUE(fileOpen(m, member(found.name).c_str(), FO_READ));
        const std::int64_t size = fileSize(m);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        EXPECT_EQ(size == 0 ? 0 : fileRead(m, bytes.data(), static_cast<int>(size)), size);
        fileClose(m);
    }
    findClose(found);
    EXPECT_EQ(listed, after.members);
    EXPECT_TRUE(put(L"held.txt", "writable again"));
    EXPECT_TRUE(auditLibrary(files_test::readBytes(lib)).clean());
}

} // namespace
