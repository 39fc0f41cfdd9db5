// PLUtil's account dialog, about box, options file and instance numbering end to end: the probe
// build of the utility as a process of its own, its dialogs driven from outside, the stored
// account read back through the platform and through a fresh handshake with the real server.
#include "plutil_harness.h"

#include "pl2dll.h"
#include "settings_views.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <bcrypt.h>
#include <dpapi.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace plutiltest;

namespace {

constexpr wchar_t kAccountKey[] = L"Software\\Torvane\\Pellorin2";

std::wstring itemText(HWND dialog, int id) {
    wchar_t text[512] = L"";
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// The value "USER" as stored: its type and bytes (type 0 when missing).
std::vector<BYTE> storedAccount(DWORD& type) {
    std::vector<BYTE> bytes(8192);
    DWORD size = static_cast<DWORD>(bytes.size());
    type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kAccountKey, L"USER", RRF_RT_ANY, &type, bytes.data(),
                     &size) != ERROR_SUCCESS) {
        // Set again because the call may have filled it in before failing, and callers poll until
        // type is no longer 0.
        type = 0;
        return {};
    }
    bytes.resize(size);
    return bytes;
}

void deleteStoredAccount() {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kAccountKey, L"USER");
}

// The content goes in as it is, so the caller supplies both the zero after each string and the
// closing zero of the list.
void storePlainAccount(const std::wstring& content) {
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAccountKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &raw, nullptr),
              ERROR_SUCCESS);
    plwin::UniqueRegKey key(raw);
    RegSetValueExW(raw, L"USER", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(content.data()),
                   static_cast<DWORD>(content.size() * sizeof(wchar_t)));
}

std::string utf8(const std::wstring& text) {
    // Four bytes per UTF-16 unit is more than enough: a single unit needs at most three, as the
    // euro sign does, and a surrogate pair four for two units.
    std::string out(text.size() * 4, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? n : 0);
    return out;
}

std::string hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // Taken as unsigned, or a byte from 0x80 up would be shifted as a negative number and index
    // before the digits. For example, 0x3C gives 3 and c.
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
    }
    return out;
}

// Computes the expected digest apart from the utility, in lower-case hex: 32 bytes become 64
// characters. No provider gives an empty string and a failed hash object leaves 64 zeros; the
// comparison with the stored value then fails.
std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[32] = {};
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
        return "";
    if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
        BCryptHashData(hash, reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                       static_cast<ULONG>(bytes.size()), 0);
        BCryptFinishHash(hash, digest, sizeof digest, 0);
        BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return hex(std::string(reinterpret_cast<char*>(digest), sizeof digest));
}

// The date a file was last written, in UTC and in the about box's form: 19 July 2021 gives
// /21,07,19. Empty when there is no such file.
std::wstring dateOf(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return L"";
    FindClose(search);
    SYSTEMTIME t{};
    FileTimeToSystemTime(&found.ftLastWriteTime, &t);
    wchar_t text[16];
    swprintf(text, 16, L"/%02d,%02d,%02d", t.wYear % 100, t.wMonth, t.wDay);
    return text;
}

// Moves the focus to the control as the tab key would, then types the text into it as keys do:
// one character message per character.
void typeInto(HWND dialog, int id, const std::wstring& text) {
    HWND edit = GetDlgItem(dialog, id);
    // Posted, because SetFocus cannot move the focus in another process's window. TRUE says that
    // the first parameter is a control's handle. The queue keeps the order, so the focus arrives
    // before the characters, and a WM_COMMAND posted afterwards comes behind them.
    PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
    for (wchar_t c : text) PostMessageW(edit, WM_CHAR, c, 1);
}

HWND focusOf(HWND dialog) {
    // GetFocus sees the caller's own thread, so the dialog's thread is asked instead. cbSize must
    // be set first or the call fails, which leaves the focus null.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    return info.hwndFocus;
}

// How often the bytes occur in the committed memory of the process that can be read.
int copiesInProcess(DWORD processId, const std::string& bytes) {
    plwin::UniqueHandle process(
        OpenProcess(PROCESS_VM_READ | PROCESS_QUERY_INFORMATION, FALSE, processId));
    if (!process) {
        ADD_FAILURE() << "cannot open the process " << processId;
        // Not 0, so that a search that never took place cannot pass as one without a hit.
        return -1;
    }
    constexpr SIZE_T kChunk = 1 << 20;
    std::vector<char> buffer(kChunk + bytes.size());
    MEMORY_BASIC_INFORMATION region{};
    int found = 0;
    // Walks the address space region by region: each query gives the base and size from which the
    // next address follows. A query past the end no longer returns the structure's size, and that
    // stops the loop.
    for (const char* at = nullptr;
         VirtualQueryEx(process.get(), at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        const bool readable = region.State == MEM_COMMIT &&
                              (region.Protect & (PAGE_NOACCESS | PAGE_GUARD)) == 0 &&
                              region.Protect != 0;
        if (!readable) continue;
        const char* base = static_cast<const char*>(region.BaseAddress);
        for (SIZE_T offset = 0; offset < region.RegionSize; offset += kChunk) {
            // Reads overlap by one byte less than the pattern, so that a copy lying across a chunk
            // border is found. With 44 bytes the read is 1048576 + 43: a copy starting on the
            // chunk's last byte just fits, one starting at the next chunk does not and is counted
            // in the next round.
            const SIZE_T want =
                std::min<SIZE_T>(region.RegionSize - offset, kChunk + bytes.size() - 1);
            SIZE_T got = 0;
            // The process goes on running, so a region may be gone by now; that chunk is passed
            // over.
            if (!ReadProcessMemory(process.get(), base + offset, buffer.data(), want, &got))
                continue;
            // Ends at what was read this time; behind it the buffer may hold bytes of an earlier
            // chunk, which would count twice.
            const auto end = buffer.begin() + static_cast<std::ptrdiff_t>(got);
            for (auto hit = std::search(buffer.begin(), end, bytes.begin(), bytes.end());
                 hit != end; hit = std::search(hit + 1, end, bytes.begin(), bytes.end())) {
                found += hit - buffer.begin() < static_cast<std::ptrdiff_t>(kChunk) ? 1 : 0;
            }
        }
    }
    return found;
}

// The characters as they lie in memory, two bytes each and without a terminator, so that a copy
// inside longer text is found too.
std::string utf16Bytes(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// Each test begins with English texts and a service that is registered but stopped. TearDown runs
// even when an assertion ends a test early; it enables the service again, because the about test
// disables it, and removes the stored account.
class PLUtilDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        setLanguage(L"1033");
        stopService();
        ASSERT_TRUE(installService());
    }
    void TearDown() override {
        setServiceEnabled(true);
        stopService();
        setLanguage(nullptr);
        deleteStoredAccount();
    }
};

} // namespace

TEST_F(PLUtilDialogs, OkStoresTheProtectedAccountThatTheHandshakeSends) {
    deleteStoredAccount();
    Utility utility;
    ASSERT_TRUE(utility.waitForFrame());
    const std::wstring name = L"anna@example.org";
    // Has characters outside ASCII, so the digest also tells in which encoding the password was
    // hashed: in UTF-8 the umlaut takes two bytes and the euro sign three.
    const std::wstring password = L"Gr\u00fcn-\u20ac-Kennwort";

    // Cancel stores nothing.
    utility.command(ID_ACCOUNT);
    HWND dialog = utility.waitForDialog(L"Pellorin");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(itemText(dialog, IDC_ACCOUNT_NAME_LABEL), L"User (mail)");
    EXPECT_EQ(itemText(dialog, IDC_ACCOUNT_PASSWORD_LABEL), L"Password");
    EXPECT_EQ(itemText(dialog, IDCANCEL), L"Cancel");
    typeInto(dialog, 1021, name);
    typeInto(dialog, 1022, password);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    for (int i = 0; i < 200 && IsWindow(dialog); ++i) Sleep(20);
    // Saving happens after the window has gone, so half a second is allowed for a wrong write to
    // show before the value is looked for.
    Sleep(500);
    DWORD type = 0;
    EXPECT_TRUE(storedAccount(type).empty());

    utility.command(ID_ACCOUNT);
    dialog = utility.waitForDialog(L"Pellorin");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(itemText(dialog, IDC_ACCOUNT_PASSWORD), L"") << "the password always starts empty";
    typeInto(dialog, 1021, name);
    typeInto(dialog, 1022, password);
    PostMessageW(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    for (int i = 0; i < 200 && IsWindow(dialog); ++i) Sleep(20);
    ASSERT_FALSE(IsWindow(dialog));

    // The value is written once the dialog's window is gone.
    std::vector<BYTE> sealed = storedAccount(type);
    for (int i = 0; i < 100 && type == 0; ++i) {
        Sleep(50);
        sealed = storedAccount(type);
    }
    ASSERT_EQ(type, static_cast<DWORD>(REG_BINARY));
    DATA_BLOB in{static_cast<DWORD>(sealed.size()), sealed.data()}, out{};
    ASSERT_TRUE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
    const std::wstring content(reinterpret_cast<wchar_t*>(out.pbData),
                               out.cbData / sizeof(wchar_t));
    LocalFree(out.pbData);
    const std::string digest = sha256Hex(utf8(password));
    const std::wstring wideDigest(digest.begin(), digest.end());
    EXPECT_EQ(content, name + L'\0' + wideDigest + L'\0' + L'\0');
    // 67 is the zero after the name, the 64 digits of the digest and the two zeros at the end.
    EXPECT_EQ(content.size(), name.size() + 67);
    // Nothing of the password in clear in the stored bytes.
    const std::string sealedText(sealed.begin(), sealed.end());
    EXPECT_EQ(sealedText.find(utf8(password)), std::string::npos);

    // A fresh handshake sends exactly these bytes.
    ASSERT_TRUE(startService());
    ASSERT_EQ(PL_Init(nullptr), 0);
    const std::string hello = serviceControl("hello");
    PL_UnInit();
    // The digest travels as text: its 64 hex characters are turned into hex once more, giving 128.
    EXPECT_NE(hello.find(" account=" + hex(utf8(name)) + " digest=" + hex(digest)),
              std::string::npos)
        << hello;
    EXPECT_EQ(utility.close(), 0);
}

// Wine's own per-program setting of the loader: libraries disabled for the probe program alone.
class DisabledLibraries {
  public:
    explicit DisabledLibraries(const wchar_t* library) {
        HKEY raw = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw,
                            nullptr) != ERROR_SUCCESS)
            return;
        plwin::UniqueRegKey key(raw);
        const wchar_t disabled[] = L"";
        ok_ = RegSetValueExW(raw, library, 0, REG_SZ, reinterpret_cast<const BYTE*>(disabled),
                             sizeof disabled) == ERROR_SUCCESS;
    }
    ~DisabledLibraries() { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
    DisabledLibraries(const DisabledLibraries&) = delete;
    DisabledLibraries& operator=(const DisabledLibraries&) = delete;
    [[nodiscard]] bool ok() const { return ok_; }

  private:
    // Names the probe program's file, so this test program keeps both libraries.
    static constexpr wchar_t kKey[] =
        L"Software\\Wine\\AppDefaults\\plutil_probe.exe\\DllOverrides";
    bool ok_ = false;
};

// The platform's pieces that an account save needs, taken away from the utility one at a time:
// the user is told that nothing was stored.
TEST_F(PLUtilDialogs, AFailedSaveIsReportedAndStoresNothing) {
    // Two stages of a save: without bcrypt there is no digest, without rsaenh there is one but it
    // cannot be protected.
    struct Case {
        const wchar_t* library;
        const char* what;
    } cases[] = {{L"bcrypt", "the hashing library cannot be loaded"},
                 {L"rsaenh", "the data protection fails"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deleteStoredAccount();
        // Declared before utility, so the setting is in place when the process starts and is
        // removed after the Utility object is gone.
        const DisabledLibraries disabled(c.library);
        ASSERT_TRUE(disabled.ok());
        Utility utility;
        ASSERT_TRUE(utility.waitForFrame());
        utility.command(ID_ACCOUNT);
        HWND dialog = utility.waitForDialog(L"Pellorin");
        ASSERT_NE(dialog, nullptr);
        typeInto(dialog, 1021, L"carla@example.org");
        typeInto(dialog, 1022, L"geheim");
        PostMessageW(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        for (int i = 0; i < 200 && IsWindow(dialog); ++i) Sleep(20);
        ASSERT_FALSE(IsWindow(dialog));
        HWND box = utility.waitForDialog(L"PLUtil");
        ASSERT_NE(box, nullptr) << "no message about the failed save";
        bool found = false;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t text[128] = L"";
            GetWindowTextW(child, text, 128);
            found = found || std::wstring(text) == L"The account could not be saved.";
        }
        EXPECT_TRUE(found) << "the English text";
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
        DWORD type = 0;
        EXPECT_TRUE(storedAccount(type).empty());
        EXPECT_EQ(utility.close(), 0);
    }
}

// The whole utility after the account dialog, ended with OK or Cancel after the password field
// has lost the focus: no copy of the password anywhere in its memory, and with OK the stored
// digest is still that of the password typed (emptying the control at the end spoils nothing).
TEST_F(PLUtilDialogs, ThePasswordLeavesNoCopyInTheUtilitysMemory) {
    const std::wstring password = L"Wq3#Kennwort-nur-hier!";
    for (const int end : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(end == IDOK ? "OK" : "Cancel");
        deleteStoredAccount();
        Utility utility;
        ASSERT_TRUE(utility.waitForFrame());
        utility.command(ID_ACCOUNT);
        HWND dialog = utility.waitForDialog(L"Pellorin");
        ASSERT_NE(dialog, nullptr);
        // Password first and name second, the reverse of the other tests, so that the password
        // field has lost the focus when the dialog ends.
        typeInto(dialog, 1022, password);
        typeInto(dialog, 1021, L"dora@example.org"); // the password field loses the focus
        for (int i = 0; i < 100 && focusOf(dialog) != GetDlgItem(dialog, 1021); ++i) Sleep(20);
        PostMessageW(dialog, WM_COMMAND, end, reinterpret_cast<LPARAM>(GetDlgItem(dialog, end)));
        for (int i = 0; i < 200 && IsWindow(dialog); ++i) Sleep(20);
        ASSERT_FALSE(IsWindow(dialog));
        DWORD type = 0;
        // With OK the account is stored after the dialog has closed; memory is searched once the
        // value is there, so that a save still at work is not mistaken for a leftover copy. With
        // Cancel the loop does not run.
        for (int i = 0; end == IDOK && i < 100 && type == 0; ++i) {
            Sleep(50);
            storedAccount(type);
        }
        // Searched while the utility still runs: after close() there would be no memory to look
        // at.
        EXPECT_EQ(copiesInProcess(utility.processId(), utf16Bytes(password)), 0);
        if (end == IDOK) {
            // What was stored is still the digest of the password typed.
            std::vector<BYTE> sealed = storedAccount(type);
            DATA_BLOB in{static_cast<DWORD>(sealed.size()), sealed.data()}, out{};
            ASSERT_TRUE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
            const std::wstring content(reinterpret_cast<wchar_t*>(out.pbData),
                                       out.cbData / sizeof(wchar_t));
            LocalFree(out.pbData);
            const std::string digest = sha256Hex(utf8(password));
            // A one-character string is needed here: a literal plus a character is pointer
            // arithmetic and would add no zero.
            EXPECT_EQ(content, L"dora@example.org" + std::wstring(1, L'\0') +
                                   std::wstring(digest.begin(), digest.end()) + L'\0' + L'\0');
        }
        EXPECT_EQ(utility.close(), 0);
    }
}

TEST_F(PLUtilDialogs, AStoredPlainNameFillsTheFieldAndTheFocusGoesToThePassword) {
    // The plain form has one zero after each string and one more at the end, where a save by the
    // utility gives REG_BINARY. The check on type below therefore shows whether Cancel wrote
    // anything.
    storePlainAccount(std::wstring(L"bert") + L'\0' + std::wstring(64, L'a') + L'\0' + L'\0');
    Utility utility;
    ASSERT_TRUE(utility.waitForFrame());
    utility.command(ID_ACCOUNT);
    HWND dialog = utility.waitForDialog(L"Pellorin");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(itemText(dialog, IDC_ACCOUNT_NAME), L"bert");
    HWND focus = nullptr;
    for (int i = 0; i < 100 && focus != GetDlgItem(dialog, 1022); ++i) {
        focus = focusOf(dialog);
        Sleep(20);
    }
    EXPECT_EQ(focus, GetDlgItem(dialog, 1022));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    for (int i = 0; i < 200 && IsWindow(dialog); ++i) Sleep(20);
    DWORD type = 0;
    storedAccount(type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ)) << "Cancel leaves the value as it was";
    EXPECT_EQ(utility.close(), 0);
}

TEST_F(PLUtilDialogs, AboutBoxShowsLibraryAndServerWithTheirDates) {
    // The server's path as the installed server wrote it, in the view PLUtil reads; a copy in the
    // other view must not be what gives the date.
    pltest::removeOtherViewSettings();
    const std::wstring dllDate = dateOf(pltest::siblingPath(L"PL2DLL.dll"));
    const std::wstring svrDate = dateOf(pltest::siblingPath(L"PLServer.exe"));
    ASSERT_FALSE(dllDate.empty());
    struct Case {
        bool server;
        const wchar_t* svr;
    } cases[] = {{true, L"30104"}, {false, L"-102"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        ASSERT_TRUE(setServiceEnabled(c.server)); // without: the first connect cannot start it
        if (c.server) {
            ASSERT_TRUE(startService());
        }
        Utility utility;
        ASSERT_TRUE(utility.waitForFrame());
        utility.command(ID_ABOUT);
        HWND about = utility.waitForDialog(nullptr, 15000, 1004);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(itemText(about, IDC_ABOUT_NAME), L"PLUtil 2.1");
        EXPECT_EQ(itemText(about, IDC_ABOUT_PURPOSE), L"Watches and controls the Pellorin server")
            << "the English interface's own text";
        // For a library file of 19 July 2021 the second line reads DLL:3/21,07,19. The server's
        // date is expected in both cases, since it comes from the file and not from a running
        // server; without one, -102 stands where the version was.
        EXPECT_EQ(itemText(about, IDC_ABOUT_VERSIONS),
                  L"2021,07,19\nDLL:3" + dllDate + L"\nSVR:" + c.svr + svrDate);
        PostMessageW(about, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 200 && IsWindow(about); ++i) Sleep(20);
        EXPECT_FALSE(IsWindow(about));
        EXPECT_EQ(utility.close(), 0);
        stopService();
    }
}

// No server: the service is registered but disabled, so no start of the utility brings it up.
class PLUtilOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        stopService();
        ASSERT_TRUE(installService());
        // Done after installing, since a service must exist to be disabled, and after stopping,
        // because disabling leaves a running one alone.
        ASSERT_TRUE(setServiceEnabled(false));
    }
    void TearDown() override {
        setServiceEnabled(true);
        setLanguage(nullptr);
    }
};

TEST_F(PLUtilOptions, OptionsFileReplacesTextsByItsRulesInTheUsersLanguage) {
    // A folder of its own for the probe program, so the options files beside it reach no other
    // test.
    const std::wstring folder = makeScratchProgramFolder(L"plutil_options_");
    const std::wstring program = folder + L"\\plutil_probe.exe";
    const std::wstring long80(80, L'x');
    // Line by line: 1002 replaces the refresh item, 1005 has no colon and is ignored, ABCD is
    // unknown, 1006 loses its tab and blanks at the end, STNC gives the state line, and PWD2 the
    // label of the account's name, cut from 80 characters to 63.
    ASSERT_TRUE(writeUtf16File(folder + L"\\plutil.txt",
                               L"1002:Neu laden\r\n1005 Anders\r\nABCD:Unbekannt\r\n"
                               L"1006:Schrift\t  \r\nSTNC:Keine Verbindung\r\nPWD2:" +
                                   long80 + L"\r\n"));
    // Used with language 1033 in place of plutil.txt, not on top of it: the English round expects
    // Reload, but System&Font, Nicht verbunden and Benutzer (Mail), which come from neither file.
    ASSERT_TRUE(writeUtf16File(folder + L"\\plutil_en.txt", L"1002:Reload\n"));
    struct Case {
        const wchar_t* language;
        const wchar_t* refresh;
        const wchar_t* font;
        const wchar_t* state;
    } cases[] = {{L"1031", L"Neu laden\tF5", L"Schrift", L"Keine Verbindung"},
                 {L"1033", L"Reload\tF5", L"System&Font", L"Nicht verbunden"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.language)));
        setLanguage(c.language);
        Utility utility(program);
        ASSERT_TRUE(utility.waitForFrame());
        EXPECT_EQ(utility.menuText(ID_REFRESH), c.refresh);
        EXPECT_EQ(utility.menuText(ID_TOPMOST), L"&Immer im Vordergrund")
            << "a blank for the colon";
        EXPECT_EQ(utility.menuText(ID_SYSTEM_FONT), c.font) << "a tab and blanks at the end";
        EXPECT_EQ(utility.menuText(0, 1), L"&?");
        std::wstring shown;
        EXPECT_TRUE(utility.waitForStatus(c.state, shown)) << "the state line, no server";
        utility.command(ID_ACCOUNT);
        HWND dialog = utility.waitForDialog(L"Pellorin");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(itemText(dialog, IDC_ACCOUNT_NAME_LABEL),
                  std::wstring(c.language) == L"1031" ? long80.substr(0, 63) : L"Benutzer (Mail)");
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        for (int i = 0; i < 200 && IsWindow(dialog); ++i) Sleep(20);
        EXPECT_EQ(utility.close(), 0);
    }
    setLanguage(nullptr);
    // Possible now that the last Utility is closed: a running program's file cannot be deleted.
    removeFolder(folder);
}

TEST_F(PLUtilOptions, ShippedEnglishTextsAndASecondInstanceNumbered) {
    setLanguage(L"1033");
    Utility first;
    ASSERT_TRUE(first.waitForFrame());
    // Started while the first still runs, so that the two get the numbers 1 and 2; the titles are
    // read when both frames exist.
    Utility second;
    ASSERT_TRUE(second.waitForFrame());
    wchar_t title1[64] = L"", title2[64] = L"";
    GetWindowTextW(first.frame(), title1, 64);
    GetWindowTextW(second.frame(), title2, 64);
    EXPECT_EQ(std::wstring(title1), L"PLUtil (1)");
    EXPECT_EQ(std::wstring(title2), L"PLUtil (2)");
    EXPECT_EQ(first.menuText(ID_REFRESH), L"&Refresh\tF5") << "the item shows its key";
    EXPECT_EQ(second.menuText(9997), L"E&xit");
    EXPECT_EQ(second.close(), 0);
    EXPECT_EQ(first.close(), 0);
    // Both earlier instances are closed and the language is changed before the third starts, so
    // its menus must come up in German from the beginning.
    setLanguage(L"1031");
    Utility german;
    ASSERT_TRUE(german.waitForFrame());
    EXPECT_EQ(german.menuText(ID_REFRESH), L"&Aktualisieren\tF5");
    EXPECT_EQ(german.menuText(0, 0), L"&Server");
    EXPECT_EQ(german.close(), 0);
    setLanguage(nullptr);
}
