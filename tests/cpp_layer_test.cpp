// The header-only C++ layer pl2dll.hpp as an application uses it: the real PL2DLL.dll through its
// import library, the reference server in a process of its own, notifications posted through the
// server's control channel.
#include "machine_settings.h"
#include "pl2dll.hpp"
#include "server_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using pltest::ServerProcess;

namespace {

// This is an upper bound, not a fixed delay: a wait ends as soon as enough notifications have
// arrived.
constexpr DWORD kDeliveryWaitMs = 5000;

// What the handler saw, with the thread it ran on.
struct Seen {
    int slot;
    int value;
    DWORD thread;
};

// The listener thread appends through add() while the test thread waits and reads, so seen_ is
// touched only under lock_.
class HandlerLog {
  public:
    // The inner block releases the lock before notifying, so the woken test thread doesn't run
    // straight into a mutex that is still held.
    void add(int slot, int value) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            seen_.push_back({slot, value, GetCurrentThreadId()});
        }
        changed_.notify_all();
    }
    // The count is the total since the log was made, not the number of new entries. The predicate
    // is tested before sleeping, so a notification that arrived before the call still counts.
    // Returns false on timeout.
    bool waitFor(std::size_t count) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, std::chrono::milliseconds(kDeliveryWaitMs),
                                 [&] { return seen_.size() >= count; });
    }
    // Returns a copy, so the caller can index it without the lock while the listener goes on
    // adding.
    std::vector<Seen> snapshot() {
        std::lock_guard<std::mutex> guard(lock_);
        return seen_;
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Seen> seen_;
};

// The one client number the server lists, or "" when it lists none or several.
std::string onlyClient(const ServerProcess& server) {
    // "OK 17" gives "17". A bare "OK" lacks the blank after it and "OK 17 18" has a second blank
    // beyond position 3, so both give "".
    const std::string reply = server.clients();
    if (reply.rfind("OK ", 0) != 0 || reply.find(' ', 3) != std::string::npos) return "";
    return reply.substr(3);
}

TEST(CppLayer, ConnectsRequestsNotifiesOnTheListenerThreadAndDisconnects) {
    ServerProcess server;
    ASSERT_TRUE(server.start(L"--version 4712"));
    // Declared before the connection because the handler holds a reference to it and must not
    // outlive it.
    HandlerLog log;
    {
        pl2dll::Connection connection([&log](int slot, int value) { log.add(slot, value); });
        ASSERT_TRUE(connection.connected());
        EXPECT_EQ(connection.connectResult().code(), 0);
        EXPECT_EQ(connection.connectResult().text(), "OK");
        const std::string client = onlyClient(server);
        ASSERT_FALSE(client.empty()) << server.clients();

        const pl2dll::Result refreshed = connection.refresh();
        EXPECT_TRUE(refreshed.ok());
        EXPECT_EQ(refreshed.wideText(), L"OK");
        // Command 4 is the refresh request, so exactly one must have reached the server.
        EXPECT_EQ(server.control("count 4"), "OK 1");
        const pl2dll::Result version = connection.serverVersion();
        // Here the code carries the version number itself, and a positive value must not be taken
        // for a library error.
        EXPECT_FALSE(version.libraryError());
        EXPECT_EQ(version.code(), 4712);

        ASSERT_EQ(server.control(("notify " + client + " 3 99").c_str()), "OK");
        ASSERT_TRUE(log.waitFor(1));
        const std::vector<Seen> seen = log.snapshot();
        EXPECT_EQ(seen[0].slot, 3);
        EXPECT_EQ(seen[0].value, 99);
        EXPECT_NE(seen[0].thread, GetCurrentThreadId()) << "the handler runs on the listener";

        const pl2dll::Result disconnected = connection.disconnect();
        EXPECT_TRUE(disconnected.ok()) << disconnected.code();
        EXPECT_FALSE(connection.connected());
        // A bare "OK" means that the server lists no client any more.
        EXPECT_EQ(server.clients(), "OK");
        EXPECT_EQ(connection.disconnect().code(), PL_ERR_NOT_CONNECTED);
    }
    EXPECT_EQ(server.clients(), "OK") << "nothing more is sent when a disconnected one goes";
}

TEST(CppLayer, TheLastOwnerOfAMovedConnectionDisconnects) {
    ServerProcess server;
    ASSERT_TRUE(server.start());
    // Lives outside the inner block, so the connection moved into it survives the end of first and
    // second.
    std::vector<pl2dll::Connection> owners;
    {
        pl2dll::Connection first;
        ASSERT_TRUE(first.connected());
        ASSERT_FALSE(onlyClient(server).empty());
        pl2dll::Connection second(std::move(first));
        EXPECT_FALSE(first.connected()); // NOLINT(bugprone-use-after-move): moved-from state
        EXPECT_TRUE(second.connected());
        owners.push_back(std::move(second));
    }
    EXPECT_FALSE(onlyClient(server).empty()) << "moved-from connections do not disconnect";
    // Destroys the last owner, and its destructor is what disconnects; no explicit disconnect() is
    // called.
    owners.clear();
    EXPECT_EQ(server.clients(), "OK");
}

// The library has one connection per process: a connected object assigned onto a connected one
// carries that very connection, which must survive; the handler becomes the new one's. A
// moved-from object holds none: assigned onto a connected one, it ends that one's.
TEST(CppLayer, AssigningAConnectedOneOntoAConnectedOneKeepsTheProcessConnection) {
    ServerProcess server;
    ASSERT_TRUE(server.start());
    HandlerLog oldLog;
    HandlerLog newLog;
    pl2dll::Connection connection([&oldLog](int slot, int value) { oldLog.add(slot, value); });
    ASSERT_TRUE(connection.connected());
    const std::string client = onlyClient(server);
    ASSERT_FALSE(client.empty()) << server.clients();

    connection = pl2dll::Connection([&newLog](int slot, int value) { newLog.add(slot, value); });
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(onlyClient(server), client) << "still the same client: " << server.clients();
    ASSERT_EQ(server.control(("notify " + client + " 7 70").c_str()), "OK");
    ASSERT_TRUE(newLog.waitFor(1));
    EXPECT_EQ(newLog.snapshot()[0].slot, 7);
    EXPECT_TRUE(oldLog.snapshot().empty());
    EXPECT_EQ(connection.disconnect().code(), 0);
    EXPECT_EQ(server.clients(), "OK");

    ASSERT_TRUE(connection.reconnect().ok());
    pl2dll::Connection holder(std::move(connection));
    ASSERT_FALSE(onlyClient(server).empty());
    holder = std::move(connection); // NOLINT(bugprone-use-after-move): moved-from state
    EXPECT_FALSE(holder.connected());
    EXPECT_EQ(server.clients(), "OK");
}

TEST(CppLayer, AHandlerThatThrowsKeepsTheListenerDelivering) {
    ServerProcess server;
    ASSERT_TRUE(server.start());
    HandlerLog log;
    pl2dll::Connection connection([&log](int slot, int value) {
        // Logged before the throw, otherwise the test could not see that the failing call took
        // place.
        log.add(slot, value);
        if (slot == 5) throw std::runtime_error("the application's own failure");
    });
    ASSERT_TRUE(connection.connected());
    const std::string client = onlyClient(server);
    ASSERT_FALSE(client.empty());
    ASSERT_EQ(server.control(("notify " + client + " 5 1").c_str()), "OK");
    ASSERT_TRUE(log.waitFor(1));
    // Sent only after the throwing call was seen, so its arrival shows that the listener thread
    // survived the exception.
    ASSERT_EQ(server.control(("notify " + client + " 6 2").c_str()), "OK");
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_EQ(log.snapshot()[1].slot, 6);
    EXPECT_TRUE(connection.refresh().ok());
}

// An error-text file of the test's own in the ANSI code page, named as the server's folder, and
// a registry value; the previous "Local" comes back afterwards.
class CppLayerTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"pl_cpp_layer_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Torvane\\Pellorin2", 0, nullptr,
                                  0, KEY_ALL_ACCESS | plwin::kMachineSettingsView, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        DWORD size = 0;
        hadLocal =
            RegQueryValueExW(key, L"Local", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
        if (hadLocal) {
            oldLocal.resize(size / sizeof(wchar_t) + 1);
            RegQueryValueExW(key, L"Local", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(oldLocal.data()), &size);
        }
        setString(L"Local", folder);
    }
    void TearDown() override {
        if (hadLocal)
            setString(L"Local", oldLocal.c_str());
        else
            RegDeleteValueW(key, L"Local");
        RegDeleteValueW(key, kValueName);
        RegCloseKey(key);
        DeleteFileW((folder + L"\\PLORIN.TXT").c_str());
        RemoveDirectoryW(folder.c_str());
    }
    void setString(const wchar_t* name, const std::wstring& value) {
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    // The file as the server would ship it: 8-bit text in the system's ANSI code page.
    void writeTexts(const std::wstring& lines) {
        const int size =
            WideCharToMultiByte(CP_ACP, 0, lines.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_ACP, 0, lines.c_str(), -1, bytes.data(), size, nullptr, nullptr);
        bytes.pop_back();
        HANDLE file = CreateFileW((folder + L"\\PLORIN.TXT").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        CloseHandle(file);
    }

    static constexpr const wchar_t* kValueName = L"PLCppLayerTest";
    HKEY key = nullptr;
    std::wstring folder;
    bool hadLocal = false;
    std::wstring oldLocal;
};

TEST_F(CppLayerTexts, AFailedConnectCarriesItsCodeAndItsTextInBothEncodings) {
    // Each line is a code, ":=" and the text. The umlauts survive the conversion only if the ANSI
    // code page contains them, as 1252 does.
    writeTexts(L"-107:=Stufe zu niedrig f\u00FCr diese Gr\u00F6\u00DFe\r\n");
    ServerProcess server;
    ASSERT_TRUE(server.start(L"--level 2"));
    HandlerLog log;
    pl2dll::Connection connection([&log](int slot, int value) { log.add(slot, value); });
    EXPECT_FALSE(connection.connected());
    const pl2dll::Result result = connection.connectResult();
    EXPECT_EQ(result.code(), PL_ERR_LEVEL);
    EXPECT_TRUE(result.libraryError());
    EXPECT_EQ(result.wideText(), L"Stufe zu niedrig f\u00FCr diese Gr\u00F6\u00DFe");
    // The literal is split because "e" is a hex digit and would otherwise be read as part of the
    // escape \x9F.
    EXPECT_EQ(result.text(), "Stufe zu niedrig f\xC3\xBCr diese Gr\xC3\xB6\xC3\x9F"
                             "e");
    // The file holds a line for -107 only, so this code falls back to the generic text with its
    // number.
    EXPECT_EQ(pl2dll::errorText(PL_ERR_NO_REPLY), "PLERR -234") << "no line for it";
    EXPECT_EQ(connection.disconnect().code(), PL_ERR_NOT_CONNECTED);
}

TEST_F(CppLayerTexts, RegistryValuesInUtf8AndUtf16WhateverTheirLength) {
    setString(kValueName, L"Gr\u00F6\u00DFe\\nzwei");
    EXPECT_EQ(pl2dll::registryValue(kValueName),
              std::optional<std::wstring>(L"Gr\u00F6\u00DFe\nzwei"));
    EXPECT_EQ(pl2dll::registryValue("PLCppLayerTest"),
              std::optional<std::string>("Gr\xC3\xB6\xC3\x9F"
                                         "e\nzwei"));

    const std::wstring longValue(3000, L'x');
    setString(kValueName, longValue);
    EXPECT_EQ(pl2dll::registryValue(kValueName), std::optional<std::wstring>(longValue));

    RegDeleteValueW(key, kValueName);
    EXPECT_EQ(pl2dll::registryValue(kValueName), std::nullopt);
    EXPECT_EQ(pl2dll::registryValue(std::string_view("\xFF not UTF-8")), std::nullopt);
}

} // namespace
