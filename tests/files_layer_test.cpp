// The file layer on real files under Wine: slot capacity, buffering and positions, safe saving,
// errors, stamps and status, the directory list search and the directory search with libraries.
#include "file_layer.h"
#include "library/library.h"

#include "files_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using files_test::exists;
using files_test::readBytes;
using files_test::ScratchDir;
using files_test::writeBytes;

namespace {

// Drives the file layer on real files in a scratch folder and compares what its calls report with
// what readBytes and the Windows functions find on disk. Most tests follow one path: open into a
// handle, transfer, close, then look at the content, because written bytes may wait in a buffer
// until the close. Open slots, the owner id and the temporary folder outlast a single handle, so
// tests that change the latter two set them back, and the fixture closes files before it releases
// the libraries.
class FileLayer : public ::testing::Test {
  protected:
    // Some tests end with a file still open, such as the one on positions. TearDown runs before
    // dir is destroyed, so no slot still holds a file there by then.
    void TearDown() override {
        fileCloseAll();
        libReleaseAll();
    }
    ScratchDir dir{L"files_layer"};
};

std::vector<std::uint8_t> pattern(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    // i * 7 alone repeats after 256 bytes; i / 251 shifts the repeats, so misplaced blocks show
    // up. Byte 0 is 0, but byte 256 is 1792 + 1, cut to 1.
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return v;
}

TEST_F(FileLayer, SixteenthOpenFails) {
    const std::wstring path = dir / L"shared.bin";
    writeBytes(path, {1, 2, 3});
    FileHandle handles[kFileSlotCount] = {};
    // The same file fills all slots, so the limit counts opens and not different files.
    for (FileHandle& h : handles) ASSERT_TRUE(fileOpen(h, path.c_str(), FO_READ));
    EXPECT_EQ(fileOpenCount(), kFileSlotCount);
    FileHandle extra = nullptr;
    EXPECT_FALSE(fileOpen(extra, path.c_str(), FO_READ));
    EXPECT_EQ(extra, nullptr);
    // Running out of slots leaves code 0, which tells this refusal apart from those that set an
    // FERR code.
    EXPECT_EQ(lastFileError, 0u);
    ASSERT_TRUE(fileClose(handles[3]));
    EXPECT_EQ(handles[3], nullptr);
    EXPECT_TRUE(fileOpen(extra, path.c_str(), FO_READ));
    // One slot was freed and extra took it, so the count is full again.
    EXPECT_EQ(fileCloseAll(), kFileSlotCount);
    EXPECT_EQ(fileOpenCount(), 0);
}

TEST_F(FileLayer, TellCountsPendingAndReadAheadBytes) {
    const std::wstring path = dir / L"tell.bin";
    FileHandle h = nullptr;
    ASSERT_TRUE(fileOpen(h, path.c_str(), FO_WRITE));
    ASSERT_EQ(fileWrite(h, "abc", 3), 3);
    EXPECT_EQ(fileTell(h), 3);
    EXPECT_TRUE(readBytes(path).empty()); // nothing reached the disk yet
    ASSERT_TRUE(fileClose(h));
    EXPECT_EQ(readBytes(path), (std::vector<std::uint8_t>{'a', 'b', 'c'}));

    ASSERT_TRUE(fileOpen(h, path.c_str(), FO_READ));
    char c = 0;
    ASSERT_EQ(fileRead(h, &c, 1), 1);
    // The buffer may have read ahead to the end of the file; the position counts only the byte
    // handed out.
    EXPECT_EQ(fileTell(h), 1);
    EXPECT_EQ(fileSize(h), 3);
    // Asking for the size must not move the position.
    EXPECT_EQ(fileTell(h), 1);
}

// Mixed transfer sizes through the buffer and around it, read back with other sizes.
TEST_F(FileLayer, BufferedTransfersKeepEveryByte) {
    const std::vector<std::uint8_t> data = pattern(70000);
    // Both lists add up to the 70000 bytes of the pattern. Their sizes lie just below, at and far
    // above 8192, and reads break at other places than writes, so an error at a seam cannot cancel
    // itself out.
    const std::vector<int> writeSizes = {1, 100, 8191, 8192, 20000, 3, 33513};
    const std::vector<int> readSizes = {1, 8192, 7, 30000, 100, 31700};
    for (unsigned flags : {0u, unsigned(FO_UNBUFFERED)}) {
        const std::wstring path = dir / L"mixed.bin";
        FileHandle h = nullptr;
        ASSERT_TRUE(fileOpen(h, path.c_str(), FO_WRITE | flags));
        std::size_t at = 0;
        for (int n : writeSizes) {
            ASSERT_EQ(fileWrite(h, data.data() + at, n), n);
            at += static_cast<std::size_t>(n);
            EXPECT_EQ(fileTell(h), static_cast<std::int64_t>(at));
        }
        // The close must come before the comparison, since the last bytes may still be pending.
        ASSERT_TRUE(fileClose(h));
        ASSERT_EQ(readBytes(path), data);

        ASSERT_TRUE(fileOpen(h, path.c_str(), FO_READWRITE | flags));
        std::vector<std::uint8_t> back(data.size());
        at = 0;
        for (int n : readSizes) {
            ASSERT_EQ(fileRead(h, back.data() + at, n), n);
            at += static_cast<std::size_t>(n);
        }
        EXPECT_EQ(back, data);
        // At the end of the file a read returns 0 bytes.
        EXPECT_EQ(fileRead(h, back.data(), 10), 0);
        // Overwrite in the middle after reading: read-ahead is given back first.
        ASSERT_TRUE(fileSeek(h, kSeekStart, 10));
        // The read moves the position from 10 to 15, so "XY" lands on bytes 15 and 16 and the
        // position becomes 17. Without giving back the read-ahead, the text would land further on.
        ASSERT_EQ(fileRead(h, back.data(), 5), 5);
        ASSERT_EQ(fileWrite(h, "XY", 2), 2);
        EXPECT_EQ(fileTell(h), 17);
        // Cuts off the "Y" at byte 16 but leaves the position at 17, now beyond the end; "X" at
        // byte 15 is the last byte left.
        ASSERT_TRUE(fileSetSize(h, 16));
        EXPECT_EQ(fileTell(h), 17);
        EXPECT_EQ(fileSize(h), 16);
        ASSERT_TRUE(fileClose(h));
        const std::vector<std::uint8_t> now = readBytes(path);
        ASSERT_EQ(now.size(), 16u);
        EXPECT_EQ(now[15], 'X');
    }
}

TEST_F(FileLayer, AppendWritesAtTheEnd) {
    const std::wstring path = dir / L"append.bin";
    writeBytes(path, {'a', 'b'});
    FileHandle h = nullptr;
    // No seek follows the open: the mode itself puts "cd" behind the existing "ab".
    ASSERT_TRUE(fileOpen(h, path.c_str(), FO_APPEND));
    ASSERT_EQ(fileWrite(h, "cd", 2), 2);
    ASSERT_TRUE(fileClose(h));
    EXPECT_EQ(readBytes(path), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd'}));
}

TEST_F(FileLayer, RefusalsLeaveTheirCode) {
    const std::wstring path = dir / L"r.bin";
    writeBytes(path, {1});
    FileHandle h = nullptr;
    ASSERT_TRUE(fileOpen(h, path.c_str(), FO_READ));
    EXPECT_EQ(fileWrite(h, "x", 1), 0);
    EXPECT_EQ(lastFileError, FERR_WRITE_DENIED);
    char b;
    // This read comes first so that the file has a buffer by the time fileSetBuffer is refused.
    ASSERT_EQ(fileRead(h, &b, 1), 1);
    EXPECT_FALSE(fileSetBuffer(h, nullptr, 0));
    EXPECT_EQ(lastFileError, FERR_HAS_BUFFER);
    ASSERT_TRUE(fileClose(h));

    struct Case {
        std::wstring path;
        unsigned flags;
    };
    // A missing folder gives the same code as a missing file, even when the file is to be written.
    const Case missing[] = {{dir / L"missing.bin", FO_READ},
                            {dir / L"nodir\\x.bin", FO_WRITE},
                            {dir / L"nodir\\x.bin", FO_READ}};
    for (const Case& c : missing) {
        EXPECT_FALSE(fileOpen(h, c.path.c_str(), c.flags));
        EXPECT_EQ(lastFileError, FERR_NOT_FOUND);
    }
    // A read-only file cannot be the target of a safe save, and nothing is created for it.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(fileOpen(h, path.c_str(), FO_WRITE | FO_SAFE_SAVE));
    EXPECT_EQ(lastFileError, FERR_READ_ONLY);
    // Makes the file deletable again, as Windows refuses to delete a read-only one.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Does the final step of a safe save itself and counts its calls through value, which must point
// to an int.
bool renameCommitter(const wchar_t* temporary, const wchar_t* target, void* value) {
    *static_cast<int*>(value) += 1;
    // Without MOVEFILE_COPY_ALLOWED the move works only within one volume; here both paths lie in
    // the scratch folder.
    return MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING) != 0;
}

// Takes the temporary file over as it is, to be dealt with later.
bool keepingCommitter(const wchar_t* temporary, const wchar_t*, void* value) {
    *static_cast<std::wstring*>(value) = temporary;
    // Reports success without touching the target, so the layer must neither replace the target
    // nor delete the temporary file.
    return true;
}

TEST_F(FileLayer, SafeSaveCommitsOrDiscards) {
    const std::wstring temps = dir / L"temps";
    CreateDirectoryW(temps.c_str(), nullptr);
    // A folder of its own lets the test count the temporary files by listing SAV*.
    ASSERT_TRUE(setTempDirectory(temps.c_str()));
    int committed = 0;
    const Committer committer{renameCommitter, &committed};
    std::wstring keptPath;
    const Committer keeper{keepingCommitter, &keptPath};
    struct Case {
        bool commit;
        const Committer* committer;
        bool result;
        std::vector<std::uint8_t> target;
        bool temporaryKept = false; // the committer owns it now
    };
    // A discarded save returns false although nothing went wrong. With the keeper the close
    // returns true while the target still reads "old", because the new content stays in the
    // temporary file.
    const Case cases[] = {
        {false, nullptr, false, {'o', 'l', 'd'}},
        {true, nullptr, true, {'n', 'e', 'w'}},
        {true, &committer, true, {'n', 'e', 'w'}},
        {true, &keeper, true, {'o', 'l', 'd'}, true},
    };
    for (const Case& c : cases) {
        const std::wstring target = dir / L"target.txt";
        writeBytes(target, {'o', 'l', 'd'});
        FileHandle h = nullptr;
        ASSERT_TRUE(fileOpen(h, target.c_str(), FO_WRITE | FO_SAFE_SAVE));
        // The temporary file exists from the open on, before anything is written.
        EXPECT_EQ(files_test::listNames(temps + L"\\", L"SAV*").size(), 1u);
        ASSERT_EQ(fileWrite(h, "new", 3), 3);
        EXPECT_EQ(fileClose(h, c.commit, c.committer), c.result);
        EXPECT_EQ(readBytes(target), c.target);
        if (c.temporaryKept) {
            EXPECT_EQ(readBytes(keptPath), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
            // The layer has given this file up, so the test deletes it; otherwise the check for an
            // empty folder below would fail.
            DeleteFileW(keptPath.c_str());
        }
        EXPECT_TRUE(files_test::listNames(temps + L"\\", L"SAV*").empty());
    }
    // Only the third row passes the counting committer.
    EXPECT_EQ(committed, 1);
    const std::wstring tooLong(384, L'x');
    EXPECT_FALSE(setTempDirectory(tooLong.c_str()));
    // The setting would outlast this test and its scratch folder, so it is reset.
    ASSERT_TRUE(setTempDirectory(L""));
}

TEST_F(FileLayer, StampsAttributesAndDeletion) {
    const std::wstring path = dir / L"stamp.txt";
    writeBytes(path, {'x'});
    const FileStamp stamp{24, 12, 99, 18, 30, 4};
    ASSERT_EQ(fileSetStamp(path.c_str(), stamp), 0);
    FileStamp back{};
    ASSERT_EQ(fileGetStamp(path.c_str(), back), 0);
    EXPECT_EQ(std::memcmp(&back, &stamp, sizeof stamp), 0);
    EXPECT_EQ(fileGetStamp((dir / L"none").c_str(), back), 1);

    // Taking A_WRITABLE away from an ordinary file sets the Windows read-only attribute, which
    // makes the deletion below fail with -1.
    ASSERT_TRUE(fileSetAttributes(path.c_str(), A_WRITABLE, false));
    EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(fileDelete(path.c_str()), -1);
    EXPECT_EQ(readBytes(path), (std::vector<std::uint8_t>{'x'})); // refused, content kept
    ASSERT_TRUE(fileSetAttributes(path.c_str(), A_WRITABLE, true));
    EXPECT_EQ(fileDelete(path.c_str()), 0);
    EXPECT_FALSE(exists(path));
    // setOwnerId returns the id it replaces: 0 for the first call, 7 for the second. That leaves
    // the id at 0, which the member test expects.
    EXPECT_EQ(setOwnerId(7), 0);
    EXPECT_EQ(setOwnerId(0), 7);
}

TEST_F(FileLayer, OpenSearchTriesTheDirectoryList) {
    CreateDirectoryW((dir / L"one").c_str(), nullptr);
    CreateDirectoryW((dir / L"two").c_str(), nullptr);
    writeBytes(dir / L"two\\found.txt", {'2'});
    // The list has blanks and a tab around its entries, quotes around one and an empty entry at
    // the end. The file exists only in the second folder, so the search must go on after the first
    // one fails.
    const std::wstring list = L" " + dir.path() + L"one ; \"" + dir.path() + L"two\" \t;";
    FileHandle h = nullptr;
    ASSERT_TRUE(fileOpenSearch(h, L"found.txt", FO_READ, list.c_str()));
    char c = 0;
    ASSERT_EQ(fileRead(h, &c, 1), 1);
    EXPECT_EQ(c, '2');
    ASSERT_TRUE(fileClose(h));
    // With FO_NO_SEARCH the list is not used, so the same name is no longer found.
    EXPECT_FALSE(fileOpenSearch(h, L"found.txt", FO_READ | FO_NO_SEARCH, list.c_str()));
    // The name is not shortened to found.txt, which the list would have found.
    EXPECT_FALSE(fileOpenSearch(h, L"x\\found.txt", FO_READ, list.c_str()));
    EXPECT_EQ(lastFileError, FERR_NOT_FOUND);
}

// A member path inside a library against an ordinary folder of the same name.
TEST_F(FileLayer, LibraryPathOrOrdinaryFolder) {
    const std::wstring lib = dir / L"lib.trl";
    ASSERT_EQ(libCreateDefault(lib.c_str()), 0);
    FileHandle h = nullptr;
    EXPECT_FALSE(fileOpen(h, (lib + L"\\a.txt").c_str(), FO_READ));
    EXPECT_EQ(lastFileError, FERR_NOT_FOUND);
    // Opening for writing creates the member that could not be opened for reading just before.
    ASSERT_TRUE(fileOpen(h, (lib + L"\\a.txt").c_str(), FO_WRITE));
    ASSERT_EQ(fileWrite(h, "member", 6), 6);
    EXPECT_EQ(fileTell(h), 6);
    ASSERT_TRUE(fileClose(h));
    // Member names match without regard to case.
    ASSERT_TRUE(fileOpen(h, (lib + L"\\A.TXT").c_str(), FO_READ));
    char text[8] = {};
    // Eight bytes are asked for and six arrive; the zeros in text end the string for the
    // comparison below.
    EXPECT_EQ(fileRead(h, text, 8), 6);
    EXPECT_STREQ(text, "member");
    EXPECT_EQ(fileSize(h), 6);
    ASSERT_TRUE(fileClose(h));
    EXPECT_EQ(fileDelete((lib + L"\\a.txt").c_str()), 0);
    EXPECT_FALSE(fileOpen(h, (lib + L"\\a.txt").c_str(), FO_READ));

    const std::wstring folder = dir / L"folder.trl";
    CreateDirectoryW(folder.c_str(), nullptr);
    writeBytes(folder + L"\\a.txt", {'d'});
    ASSERT_TRUE(fileOpen(h, (folder + L"\\a.txt").c_str(), FO_READ));
    // The name ends in .trl as the library's does, but what is on disk decides: a real folder
    // leads to an ordinary disk file.
    EXPECT_TRUE(h->state & kSlotDisk);
    ASSERT_TRUE(fileClose(h));
}

// Attributes and owners of members through the status operations, and the refusals they cause.
TEST_F(FileLayer, MemberStatusAndAccess) {
    // No call creates st.trl beforehand; opening a member in it for writing must create the
    // library as well.
    const std::wstring member = dir / L"st.trl\\m.txt";
    FileHandle h = nullptr;
    ASSERT_TRUE(fileOpen(h, member.c_str(), FO_WRITE));
    ASSERT_EQ(fileWrite(h, "data", 4), 4);
    ASSERT_TRUE(fileClose(h));

    // Without A_READABLE, an open for reading still succeeds and the refusal comes with the read.
    // An open for reading and writing is refused at once, with another code.
    ASSERT_TRUE(fileSetAttributes(member.c_str(), A_READABLE, false));
    ASSERT_TRUE(fileOpen(h, member.c_str(), FO_READ));
    char b[4];
    EXPECT_EQ(fileRead(h, b, 4), 0);
    EXPECT_EQ(lastFileError, FERR_READ_DENIED);
    ASSERT_TRUE(fileClose(h));
    EXPECT_FALSE(fileOpen(h, member.c_str(), FO_READWRITE));
    EXPECT_EQ(lastFileError, FERR_NOT_READABLE);
    ASSERT_TRUE(fileSetAttributes(member.c_str(), A_READABLE, true));

    const FileStamp stamp{1, 2, 120, 3, 4, 5};
    ASSERT_EQ(fileSetStamp(member.c_str(), stamp), 0);
    FileStamp back{};
    ASSERT_EQ(fileGetStamp(member.c_str(), back), 0);
    EXPECT_EQ(std::memcmp(&back, &stamp, sizeof stamp), 0);

    // Gives the member to owner 5 while the current id is still 0, so the next change is refused.
    // After setOwnerId(5) the same call succeeds.
    ASSERT_TRUE(fileSetOwner(member.c_str(), 5));
    EXPECT_FALSE(fileSetAttributes(member.c_str(), A_SPARE, true)); // owner 5, we are 0
    EXPECT_EQ(lastFileError, FERR_OWNER);
    EXPECT_EQ(setOwnerId(5), 0);
    EXPECT_TRUE(fileSetAttributes(member.c_str(), A_SPARE, true));
    EXPECT_TRUE(fileSetOwner(member.c_str(), 0));
    // Returns the current id to 0 for the tests that follow.
    EXPECT_EQ(setOwnerId(0), 5);
}

// Collects all names a search yields, sorted so that the order on disk does not matter. A code
// other than 0 ends the loop, whether the search failed or ran out, so a failed search looks like
// an empty one.
std::vector<std::wstring> search(const std::wstring& path, unsigned attributes,
                                 std::vector<std::uint16_t>* attrs = nullptr) {
    std::vector<std::wstring> names;
    FindRecord r;
    for (int rc = findFirst(path.c_str(), attributes, r); rc == 0; rc = findNext(r)) {
        names.push_back(r.name);
        // The attributes stay in the order found while the names are sorted, so equal indexes need
        // not belong to the same entry.
        if (attrs) attrs->push_back(r.attributes);
    }
    findClose(r);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileLayer, DirectorySearchShowsLibrariesAsDirectories) {
    writeBytes(dir / L"a.txt", {'a'});
    writeBytes(dir / L"b.dat", {'b'});
    writeBytes(dir / L"fake.trl", {'n', 'o'}); // named like a library, but is not one
    CreateDirectoryW((dir / L"sub").c_str(), nullptr);
    ASSERT_EQ(libCreateDefault((dir / L"lib.trl").c_str()), 0);
    for (const wchar_t* m : {L"m1.txt", L"m2.txt", L"other.dat"}) {
        FileHandle h = nullptr;
        // An open and a close without a write are enough to create an empty member.
        ASSERT_TRUE(fileOpen(h, (dir / L"lib.trl\\" + m).c_str(), FO_WRITE));
        ASSERT_TRUE(fileClose(h));
    }
    struct Case {
        std::wstring path;
        unsigned attributes;
        std::vector<std::wstring> names;
    };
    // Attribute 0 lists files only, so lib.trl is left out while fake.trl appears. 0x10 adds
    // directories, among them lib.trl and "..", and a search inside the library shows ".." as
    // well.
    const Case cases[] = {
        {dir / L"*.*", 0, {L"a.txt", L"b.dat", L"fake.trl"}},
        {dir / L"*.*", 0x10, {L"..", L"a.txt", L"b.dat", L"fake.trl", L"lib.trl", L"sub"}},
        {dir / L"*.txt", 0, {L"a.txt"}},
        {dir / L"lib.trl\\*.txt", 0, {L"m1.txt", L"m2.txt"}},
        {dir / L"lib.trl\\*.*", 0x10, {L"..", L"m1.txt", L"m2.txt", L"other.dat"}},
        {dir / L"lib.trl\\other.dat", 0, {L"other.dat"}},
    };
    for (const Case& c : cases) EXPECT_EQ(search(c.path, c.attributes), c.names) << c.path;
    std::vector<std::uint16_t> attrs;
    const auto names = search(dir / L"lib.*", 0x10, &attrs);
    // Directories are not filtered by the pattern.
    ASSERT_EQ(names, (std::vector<std::wstring>{L"..", L"lib.trl", L"sub"}));
    // One entry must carry both bits; "sub" and ".." are directories too, so A_DIRECTORY alone
    // would not single out the library.
    bool sawLibrary = false;
    for (std::uint16_t a : attrs)
        sawLibrary |= (a & (A_DIRECTORY | A_LIBRARY)) == (A_DIRECTORY | A_LIBRARY);
    EXPECT_TRUE(sawLibrary);
    FindRecord r;
    // A missing folder fails at findFirst, and findClose is still called on the record, as in
    // search().
    EXPECT_NE(findFirst((dir / L"nodir\\*.*").c_str(), 0, r), 0);
    findClose(r);
}

} // namespace
