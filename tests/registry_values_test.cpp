// PL_GetRegKeys and PL_GetRegKeysW through the real DLL: values of the server's key read in one
// call, line breaks from backslash-n, and the per-entry failures.
#include "pl2dll.h"
#include "machine_settings.h"
#include "pl_wire.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class RegistryValues : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, plwire::kSettingsKey, 0, nullptr, 0,
                                  KEY_ALL_ACCESS | plwin::kMachineSettingsView, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        set(L"PLTestTwoLines", L"first\\nsecond");
        set(L"PLTestPlain", L"plain");
    }
    void TearDown() override {
        RegDeleteValueW(key, L"PLTestTwoLines");
        RegDeleteValueW(key, L"PLTestPlain");
        RegCloseKey(key);
    }
    void set(const wchar_t* name, const std::wstring& value) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    HKEY key = nullptr;
};

TEST_F(RegistryValues, NarrowEntriesEachReportTheirOwnOutcome) {
    char twoLines[64], plain[64], small[4], missing[16];
    // Filled with non-zero bytes so that a '\0' found later must come from the call.
    std::memset(small, 'z', sizeof small);
    std::memset(missing, 'z', sizeof missing);
    PL_RegEntry entries[] = {
        {"PLTestTwoLines", twoLines, sizeof twoLines},
        {"PLTestPlain", plain, sizeof plain},
        {"PLTestPlain", small, sizeof small},
        {"PLTestMissing", missing, sizeof missing},
    };
    // The call returns 0 although two entries fail; a failure shows only in its own entry.
    EXPECT_EQ(PL_GetRegKeys(entries, 4), 0);
    EXPECT_STREQ(twoLines, "first\nsecond");
    // 13 stored characters, backslash and n counted separately, plus the terminator; the converted
    // text needs only 13 with its own.
    EXPECT_EQ(entries[0].size, 14u) << "the size as the registry delivered it";
    EXPECT_STREQ(plain, "plain");
    EXPECT_EQ(entries[1].size, 6u);
    // "plain" needs 6 with its terminator and the buffer has 4: nothing is truncated into it, it
    // becomes an empty string.
    EXPECT_EQ(entries[2].size, 0u);
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(entries[3].size, 0u);
    EXPECT_EQ(missing[0], '\0');
}

TEST_F(RegistryValues, WideEntriesCountCharacters) {
    wchar_t twoLines[64], small[3];
    PL_RegEntryW entries[] = {
        {L"PLTestTwoLines", twoLines, 64},
        {L"PLTestPlain", small, 3},
    };
    EXPECT_EQ(PL_GetRegKeysW(entries, 2), 0);
    EXPECT_STREQ(twoLines, L"first\nsecond");
    EXPECT_EQ(entries[0].size, 14u);
    // Again 6 characters are needed, against 3.
    EXPECT_EQ(entries[1].size, 0u);
    EXPECT_EQ(small[0], L'\0');
}

} // namespace
