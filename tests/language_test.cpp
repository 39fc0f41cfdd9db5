// The error-text file's language variant, chosen by the user's locale or "LanguageID", seen
// through the real DLL in probe processes (the language is fixed once per process).
#include "child_process.h"
#include "machine_settings.h"
#include "pl_wire.h"
#include "unique_handle.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the probe and returns its standard output.
std::string probe(int code) {
    // Handles of the pipe are created inheritable so that the child can take the writing end as
    // its output.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readRaw = nullptr, writeRaw = nullptr;
    if (!CreatePipe(&readRaw, &writeRaw, &inherit, 0)) return "<no pipe>";
    plwin::UniqueHandle reader(readRaw), writer(writeRaw);
    // The reading end stays with this process; the child has no use for it.
    SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);

    const pltest::Child child =
        pltest::startSibling(L"errtext_probe.exe", std::to_wstring(code), writer.get());
    if (!child) return "<no process>";
    // The parent's copy of the writing end must be closed before reading. While it is open the
    // pipe never reports its end, and the loop below would wait forever.
    writer.reset();
    std::string output;
    char buffer[512];
    DWORD read = 0;
    // Output may arrive in pieces of any size. ReadFile fails once the last writer has closed its
    // end, and that finishes the loop.
    while (ReadFile(reader.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        output.append(buffer, read);
    // The end of the output can come shortly before the end of the process, so up to ten seconds
    // are given for it to exit.
    WaitForSingleObject(child.process.get(), 10000);
    // Carriage returns are dropped so that the expected texts can use a bare \n.
    std::erase(output, '\r');
    return output;
}

class Language : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"pl_language_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, plwire::kSettingsKey, 0, nullptr, 0,
                                  KEY_ALL_ACCESS | plwin::kMachineSettingsView, nullptr, &server,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Torvane", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &user, nullptr),
                  ERROR_SUCCESS);
        DWORD size = sizeof oldLocal;
        hadLocal = RegQueryValueExW(server, L"Local", nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(oldLocal), &size) == ERROR_SUCCESS;
        setString(server, L"Local", folder);
        write(L"PLORIN.TXT", "-102:=Server nicht erreichbar\r\n-5:=Pr\xfc"
                             "fung\r\n");
    }
    void TearDown() override {
        if (hadLocal)
            setString(server, L"Local", oldLocal);
        else
            RegDeleteValueW(server, L"Local");
        RegDeleteValueW(user, L"LanguageID");
        RegCloseKey(server);
        RegCloseKey(user);
        DeleteFileW((folder + L"\\PLORIN.TXT").c_str());
        DeleteFileW((folder + L"\\PLORIN_en.TXT").c_str());
        RemoveDirectoryW(folder.c_str());
    }
    static void setString(HKEY key, const wchar_t* name, const std::wstring& value) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    void write(const wchar_t* name, const std::string& content) {
        plwin::UniqueFile file(CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0,
                                           nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written,
                  nullptr);
    }
    void languageId(const wchar_t* id) { setString(user, L"LanguageID", id); }

    HKEY server = nullptr, user = nullptr;
    std::wstring folder;
    wchar_t oldLocal[300] = {};
    bool hadLocal = false;
};

TEST_F(Language, VariantIsUsedOnlyWhereItExistsAndNeverForGerman) {
    const std::string german = "Server nicht erreichbar\nServer nicht erreichbar\n";
    const std::string english = "Server not reachable\nServer not reachable\n";

    languageId(L"1033");
    EXPECT_EQ(probe(-102), german) << "no English file: the German one";
    write(L"PLORIN_en.TXT", "-102:=Server not reachable\r\n");
    EXPECT_EQ(probe(-102), english);
    languageId(L" 1031");
    EXPECT_EQ(probe(-102), german) << "German tries no variant";
    RegDeleteValueW(user, L"LanguageID");
    EXPECT_EQ(probe(-102), english) << "the locale of this prefix is English";
    languageId(L"1036");
    EXPECT_EQ(probe(-102), german) << "no French file";
}

TEST_F(Language, WideTextIsConvertedFromTheAnsiCodePage) {
    languageId(L"1031");
    // The first line keeps the file's byte FC, and the second has the same letter as C3 BC in
    // UTF-8. This holds where the ANSI code page places that letter at FC, as 1252 does.
    EXPECT_EQ(probe(-5), "Pr\xfc"
                         "fung\nPr\xc3\xbc"
                         "fung\n");
}

} // namespace
