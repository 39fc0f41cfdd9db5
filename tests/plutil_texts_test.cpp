// PLUtil's options files as the build leaves them beside the programs (plutil.txt German,
// plutil_en.txt English): within the first menu no two items share an access key, in either
// language, in English the items that open a dialog end in "…" (the German texts are the fixed
// defaults and stay as they are), and both files have every key.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <map>
#include <string>
#include <utility>

namespace {

std::wstring besideThisProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

// The entries of a UTF-16LE options file by key ("1002" -> "&Refresh").
std::map<std::wstring, std::wstring> readEntries(const std::wstring& path) {
    std::string bytes;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            bytes.append(chunk, n);
        std::fclose(file);
    }
    std::wstring text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                            static_cast<unsigned char>(bytes[i + 1]) << 8));
    std::map<std::wstring, std::wstring> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (line.size() > 5 && line[4] == L':') entries[line.substr(0, 4)] = line.substr(5);
        start = end + 1;
    }
    return entries;
}

wchar_t accessKey(const std::wstring& text) {
    const std::size_t amp = text.find(L'&');
    return amp + 1 < text.size() ? static_cast<wchar_t>(std::towlower(text[amp + 1])) : L'\0';
}

TEST(PLUtilTexts, TheFirstMenusItemsHaveAccessKeysOfTheirOwnInBothLanguages) {
    const wchar_t* const firstMenu[] = {L"1002", L"1005", L"1006", L"1011",
                                        L"1009", L"1001", L"9997"};
    for (const wchar_t* file : {L"plutil.txt", L"plutil_en.txt"}) {
        SCOPED_TRACE(std::string(file, file + std::wcslen(file)));
        const auto entries = readEntries(besideThisProgram(file));
        std::map<wchar_t, std::wstring> owners;
        for (const wchar_t* key : firstMenu) {
            ASSERT_EQ(entries.count(key), 1u);
            const wchar_t letter = accessKey(entries.at(key));
            ASSERT_NE(letter, L'\0') << "no access key in item " << key;
            const auto [owner, added] = owners.emplace(letter, key);
            EXPECT_TRUE(added) << "items " << owner->second.c_str() << " and " << key
                               << " share the access key";
        }
    }
}

TEST(PLUtilTexts, EnglishItemsThatOpenADialogEndInAnEllipsis) {
    const auto entries = readEntries(besideThisProgram(L"plutil_en.txt"));
    for (const wchar_t* key : {L"1011", L"1007"}) {
        ASSERT_EQ(entries.count(key), 1u);
        const std::wstring& text = entries.at(key);
        EXPECT_TRUE(!text.empty() && text.back() == L'\u2026') << key;
    }
    EXPECT_NE(entries.at(L"1002").back(), L'\u2026') << "refresh opens nothing";
}

// A text that one language's file lacks shows the German default to the other language's users.
TEST(PLUtilTexts, BothLanguagesCarryTheSameKeys) {
    const auto german = readEntries(besideThisProgram(L"plutil.txt"));
    const auto english = readEntries(besideThisProgram(L"plutil_en.txt"));
    ASSERT_FALSE(german.empty());
    for (const auto& [one, other] : {std::pair{&german, &english}, std::pair{&english, &german}}) {
        for (const auto& entry : *one)
            EXPECT_EQ(other->count(entry.first), 1u) << "only one file has " << entry.first.c_str();
    }
}

} // namespace
