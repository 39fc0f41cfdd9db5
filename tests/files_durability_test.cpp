// Safe saves after crashes: the temporary files of killed saves are removed by a later save once
// they are stale and nobody holds them, and a save whose temporary folder fails still goes
// through a temporary file, in the target's own folder, instead of rewriting the target in place.
#include "file_layer.h"
#include "files_test_support.h"
#include "child_process.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using files_test::backdate;
using files_test::ScratchDir;

std::string text(const std::wstring& path) {
    const std::vector<std::uint8_t> b = files_test::readBytes(path);
    return std::string(b.begin(), b.end());
}

bool save(const std::wstring& target, const std::string& content) {
    FileHandle h = nullptr;
    if (!fileOpen(h, target.c_str(), FO_WRITE | FO_SAFE_SAVE)) return false;
    const int n = fileWrite(h, content.data(), static_cast<int>(content.size()));
    return fileClose(h) && n == static_cast<int>(content.size());
}

class FilesDurability : public ::testing::Test {
  protected:
    ScratchDir dir{L"filesdurable"};
    std::wstring temp = dir / L"temp\\";
    void SetUp() override { CreateDirectoryW(temp.c_str(), nullptr); }
    void TearDown() override {
        fileCloseAll();
        ASSERT_TRUE(setTempDirectory(L""));
    }
    // A peer process in the middle of a safe save of `target`, its temporary file in `temp`.
    pltest::Child startSaving(const std::wstring& target, HANDLE ready,
                              const std::wstring& readyName) {
        ResetEvent(ready);
        // Without its last backslash, which would escape the closing quote.
        const std::wstring folder = temp.substr(0, temp.size() - 1);
        pltest::Child peer = pltest::startSibling(
            L"library_peer.exe", L"save \"" + target + L"\" \"" + folder + L"\" " + readyName);
        const HANDLE either[] = {ready, peer.process.get()};
        if (peer && WaitForMultipleObjects(2, either, FALSE, 20000) != WAIT_OBJECT_0) {
            TerminateProcess(peer.process.get(), 9);
            return pltest::Child{};
        }
        return peer;
    }
};

TEST_F(FilesDurability, TheNextSaveRemovesWhatKilledSavesLeft) {
    const std::wstring readyName = L"filesdurable-ready-" + std::to_wstring(GetCurrentProcessId());
    plwin::UniqueHandle ready{CreateEventW(nullptr, TRUE, FALSE, readyName.c_str())};
    pltest::Child killed = startSaving(dir / L"a.txt", ready.get(), readyName);
    ASSERT_TRUE(killed);
    const std::vector<std::wstring> left = files_test::listNames(temp, L"SAV*.tmp");
    ASSERT_EQ(left.size(), 1u);
    TerminateProcess(killed.process.get(), 9);
    ASSERT_EQ(WaitForSingleObject(killed.process.get(), 20000), WAIT_OBJECT_0);
    pltest::Child alive = startSaving(dir / L"b.txt", ready.get(), readyName);
    ASSERT_TRUE(alive);
    std::vector<std::wstring> held = files_test::listNames(temp, L"SAV*.tmp");
    held.erase(std::remove(held.begin(), held.end(), left[0]), held.end());
    ASSERT_EQ(held.size(), 1u);
    // As old as the killed one, but a live save still holds it.
    ASSERT_TRUE(backdate(temp + left[0], 2));
    ASSERT_TRUE(backdate(temp + held[0], 2));
    // Stale by name but young: a save that has made its name and not yet opened it.
    files_test::writeBytes(temp + L"SAVFFFF.tmp", {});

    ASSERT_TRUE(setTempDirectory(temp.c_str()));
    ASSERT_TRUE(save(dir / L"c.txt", "saved"));
    EXPECT_EQ(text(dir / L"c.txt"), "saved");
    EXPECT_FALSE(files_test::exists(temp + left[0])) << "the killed save's file stayed";
    EXPECT_TRUE(files_test::exists(temp + held[0])) << "a live save lost its file";
    EXPECT_TRUE(files_test::exists(temp + L"SAVFFFF.tmp")) << "a young file was removed";
    TerminateProcess(alive.process.get(), 9);
    WaitForSingleObject(alive.process.get(), 20000);
}

TEST_F(FilesDurability, WithoutATemporaryFolderTheSaveGoesThroughTheTargetsFolder) {
    const std::wstring target = dir / L"settings.txt";
    files_test::writeBytes(target, {'o', 'l', 'd'});
    ASSERT_TRUE(setTempDirectory((dir / L"missing\\").c_str()));
    FileHandle h = nullptr;
    ASSERT_TRUE(fileOpen(h, target.c_str(), FO_WRITE | FO_SAFE_SAVE));
    ASSERT_EQ(fileWrite(h, "new content", 11), 11);
    EXPECT_EQ(text(target), "old") << "the target itself is being written";
    EXPECT_EQ(files_test::listNames(dir.path(), L"SAV*.tmp").size(), 1u);
    ASSERT_TRUE(fileClose(h));
    EXPECT_EQ(text(target), "new content");
    EXPECT_TRUE(files_test::listNames(dir.path(), L"SAV*.tmp").empty());

    // Discarded: the target keeps its content and the temporary file goes.
    ASSERT_TRUE(fileOpen(h, target.c_str(), FO_WRITE | FO_SAFE_SAVE));
    ASSERT_EQ(fileWrite(h, "x", 1), 1);
    EXPECT_FALSE(fileClose(h, false));
    EXPECT_EQ(text(target), "new content");
    EXPECT_TRUE(files_test::listNames(dir.path(), L"SAV*.tmp").empty());
}

} // namespace
