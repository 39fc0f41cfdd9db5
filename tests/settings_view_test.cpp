// The server's settings in one registry view for both architectures: the reference server writes
// them and the library reads them in the 32-bit view, where the 32-bit programs that have stored
// them so far keep them, so that 32-bit and 64-bit servers and applications mix on one machine.
// The settings key of the other view is removed first: a copy there must not be what is read.
#include "child_process.h"
#include "pl_wire.h"
#include "reference_server.h"
#include "server_process.h"
#include "settings_views.h"
#include "trace_console.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::wstring readString(HKEY key, const wchar_t* name) {
    wchar_t value[512] = L"";
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) !=
        ERROR_SUCCESS)
        return L"<missing>";
    return value;
}

void setString(HKEY key, const wchar_t* name, const std::wstring& value) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

class SettingsView : public ::testing::Test {
  protected:
    // Each test has the server write its settings afresh; what it adds goes again at the end.
    void SetUp() override { pltest::removeSettingsEverywhere(); }
    void TearDown() override {
        plwin::UniqueRegKey key;
        if (pltest::openThirtyTwoBitSettings(KEY_SET_VALUE, key) != ERROR_SUCCESS) return;
        RegDeleteValueW(key.get(), L"protocol");
        RegDeleteValueW(key.get(), L"PLViewProbe");
    }
};

TEST_F(SettingsView, ServerWritesItsSettingsInTheThirtyTwoBitView) {
    ASSERT_EQ(pltest::runSibling(L"PLServer.exe", L"--install", 30000), plserver::kExitOk);
    EXPECT_EQ(pltest::runSibling(L"PLServer.exe", L"--uninstall", 30000), plserver::kExitOk);

    const std::wstring program = pltest::siblingPath(L"PLServer.exe");
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
    plwin::UniqueRegKey key;
    ASSERT_EQ(pltest::openThirtyTwoBitSettings(KEY_READ, key), ERROR_SUCCESS)
        << "no settings in the 32-bit view";
    EXPECT_EQ(readString(key.get(), plserver::kLocalValueName), folder);
    EXPECT_EQ(readString(key.get(), L"Server"), program);
    EXPECT_FALSE(pltest::otherViewHasSettings()) << "the server wrote the 64-bit view too";
}

// What a 32-bit server or installer stored is what the library of this architecture reads, in
// another process as applications use it: an error text from the folder the server named, the
// trace level at load and values through PL_GetRegKeys.
TEST_F(SettingsView, LibraryReadsTheServersSettingsFromTheThirtyTwoBitView) {
    ASSERT_EQ(pltest::runSibling(L"PLServer.exe", L"--install", 30000), plserver::kExitOk);
    EXPECT_EQ(pltest::runSibling(L"PLServer.exe", L"--uninstall", 30000), plserver::kExitOk);
    {
        plwin::UniqueRegKey key;
        ASSERT_EQ(pltest::createThirtyTwoBitSettings(KEY_ALL_ACCESS, key), ERROR_SUCCESS);
        // Written as narrow data, as the library reads it.
        ASSERT_EQ(
            RegSetValueExA(key.get(), "protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2),
            ERROR_SUCCESS);
        setString(key.get(), L"PLViewProbe", L"32-bit view");
    }
    pltest::removeOtherViewSettings();

    pltest::TraceConsole console(L"pl_view_trace_");
    ASSERT_TRUE(console.ready());

    std::string output;
    {
        pltest::ServerProcess server;
        ASSERT_TRUE(server.start());
        output = pltest::siblingOutput(L"plctl.exe",
                                       L"text -102 reg PLViewProbe reg Local listen 1", 30000);
    }
    EXPECT_TRUE(console.close());
    const std::string trace = console.contents();

    const std::wstring program = pltest::siblingPath(L"PLServer.exe");
    const std::string folder = narrow(program.substr(0, program.find_last_of(L'\\')));
    EXPECT_NE(output.find("-102: Server n"), std::string::npos) << output;
    EXPECT_EQ(output.find("PLERR"), std::string::npos) << output;
    EXPECT_NE(output.find("PLViewProbe: 32-bit view\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Local: " + folder + "\n"), std::string::npos) << output;
    EXPECT_NE(output.find("connected; "), std::string::npos) << output;
    EXPECT_NE(trace.find("DLL32:init ("), std::string::npos) << "trace: " << trace;
}

} // namespace
