// The account part of the hello record: the two UTF-8 strings and their cut rules, and the
// "USER" registry value in its protected and plain forms as the server receives them.
#include "child_process.h"
#include "client_state.h"
#include "pl2dll.h"
#include "hello.h"
#include "named_objects.h"
#include "reference_server.h"
#include "server_process.h"

#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <cstring>
#include <string>

using pltest::ServerProcess;

namespace {

// Taking the array by reference keeps its size, and giving the length keeps zero bytes, so a
// comparison covers all 512 bytes and not just the first string.
std::string field(const char (&account)[512]) {
    return std::string(account, sizeof account);
}

// Builds the whole record: both strings with their zeros, then zeros up to 512. With a name of 511
// bytes the total is 513, and resize drops the digest's zero again.
std::string expected(const std::string& name, const std::string& digest) {
    std::string bytes = name + '\0' + digest + '\0';
    bytes.resize(512, '\0');
    return bytes;
}

std::string repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

const std::u16string kDigest = u"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
// Narrowing unit by unit works because the digest is plain ASCII. kDigest stands above it in the
// same file and is therefore initialised first.
const std::string kDigest8(kDigest.begin(), kDigest.end());

TEST(Account, StringsAndCutRules) {
    // Built by count, because appending the literal u"\0" would stop at its zero and add nothing.
    const std::u16string nul(1, u'\0');
    std::u16string smileys;
    for (int i = 0; i < 128; ++i) smileys += u"\U0001F600";
    struct Case {
        const char* what;
        std::u16string value;
        std::string name;   // UTF-8 bytes expected for the account name
        std::string digest; // and for the digest
    };
    // The name may take 511 bytes, leaving one for its zero. 255 two-byte characters make 510 and
    // one more would need 512. 127 smileys make 508, or 509 with the zero; of the three bytes left
    // the digest gets two and its zero the last, so abcdef becomes ab.
    const Case cases[] = {
        {"name and digest", u"alice" + nul + kDigest + nul, "alice", kDigest8},
        {"nothing stored", u"", "", ""},
        {"no second string", u"bob", "bob", ""},
        {"overlong name is cut to 511 bytes, digest has no room",
         std::u16string(600, u'a') + nul + kDigest, std::string(511, 'a'), ""},
        {"two-byte characters: 510 bytes fit, the 256th does not",
         std::u16string(256, u'\u00e9') + nul + kDigest, repeat("\xC3\xA9", 255), ""},
        {"a four-byte character is never split, digest cut to its room", smileys + nul + u"abcdef",
         repeat("\xF0\x9F\x98\x80", 127), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char account[512];
        // A filler other than zero reveals any byte that fillAccount leaves unwritten.
        std::memset(account, 0x55, sizeof account);
        pl2::fillAccount(c.value, account);
        EXPECT_EQ(field(account), expected(c.name, c.digest));
    }
}

class UserValue : public ::testing::Test {
  protected:
    static constexpr wchar_t kKey[] = L"Software\\Torvane\\Pellorin2";

    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegDeleteValueW(key, L"USER");
        ASSERT_TRUE(server.start(L""));
    }
    void TearDown() override {
        PL_UnInit();
        RegDeleteValueW(key, L"USER");
        RegCloseKey(key);
    }

    void storePlain(const std::u16string& text) {
        ASSERT_EQ(RegSetValueExW(key, L"USER", 0, REG_MULTI_SZ,
                                 reinterpret_cast<const BYTE*>(text.data()),
                                 static_cast<DWORD>(text.size() * sizeof(char16_t))),
                  ERROR_SUCCESS);
    }
    void storeProtected(const std::u16string& text) {
        DATA_BLOB plain{static_cast<DWORD>(text.size() * sizeof(char16_t)),
                        reinterpret_cast<BYTE*>(const_cast<char16_t*>(text.data()))};
        DATA_BLOB sealed{};
        ASSERT_TRUE(CryptProtectData(&plain, nullptr, nullptr, nullptr, nullptr,
                                     CRYPTPROTECT_UI_FORBIDDEN, &sealed));
        const LONG stored =
            RegSetValueExW(key, L"USER", 0, REG_BINARY, sealed.pbData, sealed.cbData);
        LocalFree(sealed.pbData);
        ASSERT_EQ(stored, ERROR_SUCCESS);
    }
    // What the server received in the last handshake.
    std::string helloAfterConnect() {
        EXPECT_EQ(PL_Init(nullptr), 0);
        const std::string hello = server.control("hello");
        EXPECT_EQ(PL_UnInit(), 0);
        return hello;
    }

    HKEY key = nullptr;
    ServerProcess server;
};

TEST_F(UserValue, MissingValueSendsTwoEmptyStrings) {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    char user[260];
    DWORD length = sizeof user;
    ASSERT_TRUE(GetUserNameA(user, &length));
    EXPECT_EQ(helloAfterConnect(),
              "OK session=" + std::to_string(session) + " user=" + user + " account= digest=");
}

TEST_F(UserValue, ProtectedAndPlainFormsSendTheSameBytes) {
    const std::u16string text =
        u"j\u00fcrgen" + std::u16string(1, u'\0') + kDigest + std::u16string(2, u'\0');
    // The sealed form goes first; storePlain then replaces both the value and its registry type,
    // so the second handshake depends on the plain form alone.
    storeProtected(text);
    const std::string sealed = helloAfterConnect();
    storePlain(text);
    const std::string plain = helloAfterConnect();
    EXPECT_EQ(sealed, plain);
    std::string digestHex;
    for (char c : kDigest8) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
        digestHex += hex;
    }
    // Equality alone would also hold if both forms sent nothing, so the content is checked too.
    // The u with umlaut is C3 BC in UTF-8, which gives 6a c3bc 72 67 65 6e for the name.
    EXPECT_NE(sealed.find(" account=6ac3bc7267656e digest=" + digestHex), std::string::npos)
        << sealed;
}

// Any process of the user can open the request area: once connected, neither the account name
// nor the digest of the hello record may be found there.
TEST_F(UserValue, AccountDoesNotStayInTheRequestArea) {
    storeProtected(u"j\u00fcrgen" + std::u16string(1, u'\0') + kDigest + std::u16string(2, u'\0'));
    ASSERT_EQ(PL_Init(nullptr), 0);
    std::wstring digestHex;
    for (char c : kDigest8) {
        wchar_t hex[3];
        // Two digits and the terminator fill hex exactly. The cast stops a negative char from
        // being widened to more digits.
        std::swprintf(hex, 3, L"%02x", static_cast<unsigned char>(c));
        digestHex += hex;
    }
    // Both searches must run before PL_UnInit, since the rule concerns the area during a
    // connection. The bytes are passed as hex digits, the name being the UTF-8 form worked out
    // above.
    EXPECT_EQ(pltest::runSibling(L"area_reader.exe", L"6ac3bc7267656e", 5000), 0);
    EXPECT_EQ(pltest::runSibling(L"area_reader.exe", digestHex, 5000), 0);
    EXPECT_EQ(PL_UnInit(), 0);
}

} // namespace
