// A library kept open here while its file changes elsewhere: every lookup and read answers from the
// file as it is now. Another process adds, grows and deletes members while this one reads them,
// and the whole file is rewritten (and grown) behind a cached library.
#include "file_layer.h"
#include "files_test_support.h"
#include "library/library.h"
#include "library_test_content.h"
#include "child_process.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

using files_test::ScratchDir;
using namespace library_test;

class LibraryCoherence : public ::testing::Test {
  protected:
    ScratchDir dir{L"libcoherence"};
    std::wstring lib = dir / L"shared.trl";
    void TearDown() override {
        fileCloseAll();
        libReleaseAll();
    }
    std::wstring member(const std::wstring& library, const std::wstring& name) const {
        return library + L"\\" + name;
    }
    bool put(const std::wstring& library, const std::wstring& name, const std::string& text) {
        FileHandle h = nullptr;
        if (!fileOpen(h, member(library, name).c_str(), FO_WRITE)) return false;
        const int n = fileWrite(h, text.data(), static_cast<int>(text.size()));
        return fileClose(h) && n == static_cast<int>(text.size());
    }
    // The content, or empty with `error` set to lastFileError when the open or the read failed.
    std::string read(const std::wstring& library, const std::wstring& name, std::uint32_t& error) {
        FileHandle h = nullptr;
        error = 0;
        if (!fileOpen(h, member(library, name).c_str(), FO_READ)) {
            error = lastFileError;
            return {};
        }
        std::string out(16384, '\0');
        const int n = fileRead(h, out.data(), static_cast<int>(out.size()));
        if (n <= 0) error = lastFileError;
        fileClose(h);
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return out;
    }
};

// What the reader may see of one member while the peer has done `before` rounds when the open
// starts and `after` when the read ends; the round after `after` may be under way.
struct Judge {
    int before = 0;
    int after = 0;

    bool added(int r, const std::string& got, std::uint32_t error) const {
        if (r < before) return error == 0 && got == churnContent('a', r);
        // Not made yet, made but not yet written (size 0), or complete.
        return (error == FERR_NOT_FOUND && got.empty()) || (error == 0 && got.empty()) ||
               (error == 0 && got == churnContent('a', r));
    }
    bool deleted(int k, const std::string& got, std::uint32_t error) const {
        const bool gone = error == FERR_NOT_FOUND && got.empty();
        if (k < before) return gone;
        return gone || (error == 0 && got == churnContent('d', k));
    }
    bool grown(int k, const std::string& got, std::uint32_t error) const {
        if (error != 0) return false;
        for (int rounds = before; rounds <= after + 1 && rounds <= kChurnRounds; ++rounds)
            if (got == churnGrownContent(k, rounds)) return true;
        return false;
    }
};

TEST_F(LibraryCoherence, EveryAnswerIsRightWhileAnotherProcessAddsGrowsAndDeletes) {
    for (int i = 0; i < kChurnStable; ++i)
        ASSERT_TRUE(put(lib, churnName('s', i), churnContent('s', i))) << i;
    for (int k = 0; k < kChurnGrown; ++k)
        ASSERT_TRUE(put(lib, churnName('g', k), churnContent('g', k))) << k;
    for (int k = 0; k < kChurnDeleted; ++k)
        ASSERT_TRUE(put(lib, churnName('d', k), churnContent('d', k))) << k;

    const std::wstring tag = std::to_wstring(GetCurrentProcessId());
    const std::wstring progressName = L"libcoherence-progress-" + tag;
    const std::wstring passName = L"libcoherence-pass-" + tag;
    plwin::UniqueHandle mapping{CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                   4096, progressName.c_str())};
    ASSERT_TRUE(mapping);
    plwin::MappedView view(mapping.get(), FILE_MAP_READ);
    const volatile LONG* progress = view.as<const volatile LONG>();
    ASSERT_NE(progress, nullptr);
    auto roundsDone = [&] { return static_cast<int>(*progress); };
    plwin::UniqueHandle pass{CreateEventW(nullptr, FALSE, FALSE, passName.c_str())};

    std::vector<std::string> wrong;
    int passes = 0;
    // One pass over every member; this process's view of the library is mapped before the peer
    // starts, so whatever the peer appends lies beyond it.
    auto checkAll = [&] {
        ++passes;
        std::uint32_t error = 0;
        auto note = [&](bool right, const std::wstring& name, const std::string& got, Judge j) {
            if (right || wrong.size() >= 10) return;
            wrong.push_back(std::string(name.begin(), name.end()) + " after rounds " +
                            std::to_string(j.before) + ".." + std::to_string(j.after) + ": error " +
                            std::to_string(error) + ", " + std::to_string(got.size()) +
                            " bytes \"" + got.substr(0, 12) + "\"");
        };
        for (int i = 0; i < kChurnStable; i += 3) {
            const std::string got = read(lib, churnName('s', i), error);
            note(error == 0 && got == churnContent('s', i), churnName('s', i), got, {});
        }
        for (int r = 0; r < kChurnRounds; ++r) {
            Judge j{roundsDone(), 0};
            if (r > j.before + 1) break;
            const std::string got = read(lib, churnName('a', r), error);
            j.after = roundsDone();
            note(j.added(r, got, error), churnName('a', r), got, j);
        }
        for (int k = 0; k < kChurnGrown; ++k) {
            Judge j{roundsDone(), 0};
            const std::string got = read(lib, churnName('g', k), error);
            j.after = roundsDone();
            note(j.grown(k, got, error), churnName('g', k), got, j);
        }
        for (int k = 0; k < kChurnDeleted; ++k) {
            Judge j{roundsDone(), 0};
            const std::string got = read(lib, churnName('d', k), error);
            j.after = roundsDone();
            note(j.deleted(k, got, error), churnName('d', k), got, j);
        }
    };
    checkAll();
    ASSERT_TRUE(wrong.empty()) << wrong.front();

    pltest::Child peer = pltest::startSibling(
        L"library_peer.exe", L"churn \"" + lib + L"\" " + progressName + L" " + passName);
    ASSERT_TRUE(peer);
    // Until the peer ends (each of its waits for a pass is bounded; so is the number of passes).
    while (WaitForSingleObject(peer.process.get(), 0) == WAIT_TIMEOUT && passes < 100000) {
        checkAll();
        SetEvent(pass.get());
    }
    ASSERT_EQ(WaitForSingleObject(peer.process.get(), 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(peer.process.get(), &code);
    EXPECT_EQ(code, 0u) << "the peer's own work failed";
    EXPECT_EQ(roundsDone(), kChurnRounds);
    checkAll();
    for (const std::string& w : wrong) ADD_FAILURE() << w;
    EXPECT_GE(passes, 2 + 2 * (kChurnRounds / 20)) << "the peer waited for whole passes";
}

// The file rewritten through a handle of another program's while this process has the library
// cached and a member open: the larger image is read as it now is, old names are gone. Cutting the
// file short is refused meanwhile, which is what keeps the bytes a reader maps readable.
TEST_F(LibraryCoherence, ALibraryRewrittenBehindItsDescriptorIsReadAsItIsNow) {
    const std::wstring other = dir / L"other.trl";
    constexpr int kOld = 100, kNew = 160; // the new image has more blocks and is longer
    for (int i = 0; i < kNew; ++i)
        ASSERT_TRUE(put(other, churnName('n', i), churnContent('a', i))) << i;
    libReleaseAll();
    const std::vector<std::uint8_t> image = files_test::readBytes(other);

    for (int i = 0; i < kOld; ++i)
        ASSERT_TRUE(put(lib, churnName('o', i), churnContent('s', i))) << i;
    std::uint32_t error = 0;
    for (int i = 0; i < kOld; ++i)
        ASSERT_EQ(read(lib, churnName('o', i), error), churnContent('s', i)) << i;
    FileHandle held = nullptr;
    ASSERT_TRUE(fileOpen(held, member(lib, churnName('o', 0)).c_str(), FO_READ));
    ASSERT_GT(image.size(), files_test::readBytes(lib).size());

    HANDLE h = CreateFileW(lib.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER cut{};
    cut.QuadPart = 100;
    EXPECT_TRUE(SetFilePointerEx(h, cut, nullptr, FILE_BEGIN));
    EXPECT_FALSE(SetEndOfFile(h)) << "a mapped library cannot be cut short";
    EXPECT_EQ(read(lib, churnName('o', 1), error), churnContent('s', 1));
    DWORD done = 0;
    OVERLAPPED at{};
    EXPECT_TRUE(WriteFile(h, image.data(), static_cast<DWORD>(image.size()), &done, &at));
    EXPECT_EQ(done, image.size());
    CloseHandle(h);

    for (int i = 0; i < kNew; ++i)
        EXPECT_EQ(read(lib, churnName('n', i), error), churnContent('a', i)) << i;
    for (int i = 0; i < kOld; ++i) {
        EXPECT_EQ(read(lib, churnName('o', i), error), "") << i;
        EXPECT_EQ(error, FERR_NOT_FOUND) << i;
    }
    // The open member is gone too: its reader learns so instead of reading another's bytes.
    char byte = 0;
    EXPECT_EQ(fileRead(held, &byte, 1), 0);
    EXPECT_EQ(lastFileError, FERR_NOT_FOUND);
    EXPECT_TRUE(fileClose(held));
}

} // namespace
