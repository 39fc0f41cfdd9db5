// Result codes as texts: the line rules of the error-text file, fed in any piece sizes, and the
// lookup through the registry's folder value with real files, including hostile ones.
#include "error_text.h"
#include "error_text_scan.h"
#include "machine_settings.h"
#include "pl_wire.h"
#include "unique_handle.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string scan(std::int32_t code, const std::string& file, std::size_t piece) {
    pl2::ErrorTextScanner scanner(code);
    // The piece size must not be 0, or the loop would not advance; substr shortens the last piece
    // by itself.
    for (std::size_t at = 0; at < file.size() && !scanner.found(); at += piece)
        scanner.feed(std::string_view(file).substr(at, piece));
    return scanner.finish() ? scanner.text() : "<none>";
}

TEST(ErrorTextScanner, LineRules) {
    struct Case {
        const char* what;
        std::int32_t code;
        std::string file;
        std::string text;
    };
    // Tabs count columns from the start of the line, not of the text: "  -111 :=" is 9 characters,
    // so the tab fills up to column 16 with 7 blanks. In "7:=" the first tab fills 3 to 8 and the
    // second 8 to 16, 13 in all. The explicit lengths 9 and 15 keep the zero bytes, where a plain
    // literal would end. 4294967297 is 2^32 + 1, which would become 1 in 32 bits.
    const Case cases[] = {
        {"first of two lines wins", -102, "-102:=first\n-102:=second\n", "first"},
        {"empty text is skipped", -107, "-107:=\n-107 := later\n", " later"},
        {"empty text and nothing later", -107, "-107:=\r\n", "<none>"},
        {"blanks, sign, junk before :=", 5, "  +5 junk := five\n", " five"},
        {"tab expands to the next multiple of 8", -111, "  -111 :=\tText\n", "       Text"},
        {"tab at a multiple of 8 gives eight blanks", 7, "7:=\t\tX\n", std::string(13, ' ') + "X"},
        {"carriage returns are dropped", 9, "9:=a\rb\r\n", "ab"},
        {"text is cut to 127 characters", 3, "3:=" + std::string(200, 'x') + "\n",
         std::string(127, 'x')},
        {"last line without line feed", 4, "1:=one\n4:=four", "four"},
        {"a line that is not a number is code 0", 0, "text:=zero\n", "zero"},
        {"other codes do not match", 8, "80:=eighty\n-8:=minus\n", "<none>"},
        {":= beyond the 599 characters of a line", 6, "6" + std::string(600, ' ') + ":=late\n",
         "<none>"},
        {"a zero byte ends the text", 2, std::string("2:=ab\0cd\n", 9), "ab"},
        {"a zero byte right after := is an empty text", 2, std::string("2:=\0cd\n2:=next\n", 15),
         "next"},
        {"huge numbers do not wrap into a code", 1, "4294967297:=wrapped\n", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pieces of 1 and 3 bytes split numbers, ":=" and line ends across calls; 4096 holds each
        // of these files whole.
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}})
            EXPECT_EQ(scan(c.code, c.file, piece), c.text) << "pieces of " << piece;
    }
}

TEST(ErrorTextScanner, GarbageNeverOverruns) {
    std::string garbage;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        // Unsigned overflow wraps by definition and the seed is fixed, so each run scans the same
        // bytes.
        seed = seed * 1103515245 + 12345;
        garbage += static_cast<char>(seed >> 16);
    }
    for (std::int32_t code : {0, 1, -102, 255}) {
        // The leading line feed gives the real entry a line of its own after the garbage.
        const std::string text = scan(code, garbage + "\n" + std::to_string(code) + ":=end", 997);
        // Only the length is checked, because the garbage may happen to hold an earlier match.
        EXPECT_LT(text.size(), 128u);
    }
}

// The lookup with the folder from the registry and files on disk.
class ErrorTextFile : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"pl_errtext_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, plwire::kSettingsKey, 0, nullptr, 0,
                                  KEY_ALL_ACCESS | plwin::kMachineSettingsView, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegQueryValueExW(key, L"Local", nullptr, nullptr, nullptr, &oldSize);
        if (oldSize > 0) {
            // The division rounds down and the added character makes up for it: 11 bytes give 5 +
            // 1 characters, room for 12 bytes.
            old.resize(oldSize / sizeof(wchar_t) + 1);
            RegQueryValueExW(key, L"Local", nullptr, nullptr, reinterpret_cast<BYTE*>(old.data()),
                             &oldSize);
        }
    }
    void TearDown() override {
        // A size of 0 means SetUp found nothing to restore, so the test's value is deleted.
        if (oldSize > 0)
            RegSetValueExW(key, L"Local", 0, REG_SZ, reinterpret_cast<const BYTE*>(old.data()),
                           oldSize);
        else
            RegDeleteValueW(key, L"Local");
        RegCloseKey(key);
        // The files go first, since RemoveDirectoryW removes only an empty folder.
        for (const wchar_t* name : {L"\\PLORIN.TXT", L"\\PLORIN_en.TXT"})
            DeleteFileW((folder + name).c_str());
        RemoveDirectoryW(folder.c_str());
    }
    void setFolder(const std::wstring& folder) {
        ASSERT_EQ(RegSetValueExW(key, L"Local", 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(folder.c_str()),
                                 static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    void writeFile(const wchar_t* name, const std::string& content) {
        plwin::UniqueFile file(CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        // Writes at most 1 MiB per call; the 30 MiB file below takes 30 full parts and one of 20
        // bytes.
        for (std::size_t at = 0; at < content.size(); at += 1 << 20) {
            DWORD written = 0;
            const DWORD part =
                static_cast<DWORD>(std::min<std::size_t>(content.size() - at, 1 << 20));
            ASSERT_TRUE(WriteFile(file.get(), content.data() + at, part, &written, nullptr));
        }
    }
    static std::string text(std::int32_t code) {
        char buffer[128];
        pl2::errorText(code, buffer);
        return buffer;
    }

    HKEY key = nullptr;
    std::wstring folder;
    std::wstring old;
    DWORD oldSize = 0;
};

TEST_F(ErrorTextFile, FolderValueAndFallbacks) {
    // Without a usable folder every code falls back; 0 is "OK" without looking anywhere.
    RegDeleteValueW(key, L"Local");
    EXPECT_EQ(text(0), "OK");
    EXPECT_EQ(text(-102), "PLERR -102");
    setFolder(L"");
    EXPECT_EQ(text(-102), "PLERR -102");

    // The entry for 0 shows that the file is not asked for it: the answer stays "OK", not "Null".
    const std::string content = "0:=Null\r\n-102:=Server nicht erreichbar\r\n";
    writeFile(L"\\PLORIN.TXT", content);
    writeFile(L"\\PLORIN_en.TXT", content); // whichever language this process has
    // The list is built before the loop variable exists, so both entries use the fixture's folder,
    // once without and once with a closing backslash.
    for (const std::wstring& folder : {folder, folder + L"\\"}) {
        setFolder(folder);
        EXPECT_EQ(text(-102), "Server nicht erreichbar");
        EXPECT_EQ(text(0), "OK");
        EXPECT_EQ(text(-999), "PLERR -999");
    }
    // 290 characters and the 11 of "\PLORIN.TXT" make 301.
    setFolder(std::wstring(290, L'x'));
    EXPECT_EQ(text(-102), "PLERR -102") << "a path beyond 299 characters";
}

TEST_F(ErrorTextFile, HostileFilesGiveATextOrTheFallback) {
    setFolder(folder);
    std::string large(30u << 20, 'x');
    // Line feeds at 700, 1401 and so on leave lines of 700 characters, longer than the scanner's
    // 599.
    for (std::size_t at = 700; at < large.size(); at += 701) large[at] = '\n';
    large += "\n-5:=at the very end";
    // The entry for -5 cannot match: bytes that are no number precede it, and a zero byte follows
    // its ":=".
    const std::string binary("\xff\xfe\x00\x01-5:=\x00\x80\n\x1b[2J\t\t\t", 17);
    const std::pair<std::string, std::string> cases[] = {
        {large, "at the very end"},
        {binary, "PLERR -5"},
        {std::string(5000, '\t') + "-5:=hidden", "PLERR -5"},
    };
    for (const auto& [content, expected] : cases) {
        writeFile(L"\\PLORIN.TXT", content);
        writeFile(L"\\PLORIN_en.TXT", content);
        EXPECT_EQ(text(-5), expected);
    }
}

} // namespace
