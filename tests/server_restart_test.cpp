// A server that dies under its clients and comes back: requests in flight end soon after the
// loss whatever the application does meanwhile, a restarted server never hands an old client's
// number to a new one, and threads that connect at once make one connection.
#include "child_process.h"
#include "client_state.h"
#include "client_test_support.h"
#include "notification_recorder.h"
#include "pl2dll.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace pl2;
using pltest::ServerProcess;

namespace {

std::atomic<int> losses{0};

// An application that reconnects at once from its loss callback, on the listener thread.
void __cdecl reconnectOnLoss(int slot, int) {
    if (slot != 0) return;
    ++losses;
    PL_Init(&reconnectOnLoss);
}

std::vector<std::uint32_t> clientNumbers(const ServerProcess& server) {
    std::istringstream words(server.clients());
    std::string ok;
    words >> ok;
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t number; words >> number;) numbers.push_back(number);
    return numbers;
}

// A temporary file that a child process writes its output into; read once the child has ended.
class OutputFile {
  public:
    OutputFile() {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        path_ = std::wstring(folder) + L"pl_restart_" + std::to_wstring(GetCurrentProcessId()) +
                L".txt";
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        file_.reset(CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherit, CREATE_ALWAYS, 0, nullptr));
    }
    ~OutputFile() {
        file_.reset();
        DeleteFileW(path_.c_str());
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    [[nodiscard]] HANDLE handle() const { return file_.get(); }
    [[nodiscard]] std::string text() const {
        plwin::UniqueFile file(CreateFileW(path_.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
        std::string text;
        char buffer[512];
        DWORD read = 0;
        while (file && ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
            text.append(buffer, read);
        return text;
    }

  private:
    std::wstring path_;
    plwin::UniqueFile file_;
};

class ServerRestart : public ::testing::Test {
  protected:
    void SetUp() override {
        resetClientState();
        losses = 0;
        NotificationRecorder::instance().clear();
    }
    void TearDown() override {
        PL_UnInit();
        resetClientState();
    }
};

} // namespace

// One thread keeps refreshing while the server is killed; the application reconnects from its
// loss callback and then every 250 ms; another client process keeps the server's objects alive.
// The refresh that was waiting ends at the loss (it used to wait its whole 100 s holding the
// machine-wide request mutex, shutting out every process), and once a server is back every
// process is served at once.
TEST_F(ServerRestart, RequestInFlightEndsAtTheLossWhileTheApplicationReconnects) {
    auto server = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server->start(L""));
    const pltest::Child otherClient = pltest::startSibling(L"plctl.exe", L"listen 45");
    ASSERT_TRUE(otherClient);
    ASSERT_EQ(PL_Init(&reconnectOnLoss), 0);

    std::atomic<bool> stop{false};
    std::atomic<ULONGLONG> killedAt{0};
    // The longest any call took after the kill: from the kill, or from its own start if later.
    std::atomic<ULONGLONG> longestAfterKill{0};
    std::thread refresher([&] {
        while (!stop) {
            const ULONGLONG start = GetTickCount64();
            PL_Refresh();
            const ULONGLONG kill = killedAt;
            if (kill != 0) {
                const ULONGLONG took = GetTickCount64() - std::max(start, kill);
                if (took > longestAfterKill) longestAfterKill = took;
            }
            Sleep(10);
        }
    });
    Sleep(500);
    // Ask for a slow reply so that a refresh is surely waiting at the kill.
    ASSERT_EQ(server->control("delay 4 60000"), "OK");
    Sleep(300);
    killedAt = GetTickCount64();
    server->kill();

    Stopwatch sinceKill;
    while (losses == 0 && sinceKill.elapsedMs() < 15000) Sleep(20);
    ASSERT_GE(losses, 1) << "the loss was not detected";
    std::atomic<bool> connected{false};
    std::thread reconnecter([&] {
        while (!stop && PL_Init(&reconnectOnLoss) != 0) Sleep(250);
        connected = true;
    });

    while (sinceKill.elapsedMs() < 25000) Sleep(100);
    server = std::make_unique<ServerProcess>();
    const bool restarted = server->start(L"");
    Stopwatch sinceRestart;
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(anotherProcessIsServedWithin(2000)) << "another process is still shut out";
    while (!connected && sinceRestart.elapsedMs() < 2000) Sleep(20);
    EXPECT_TRUE(connected) << "this process did not reconnect within 2 s of the restart";

    stop = true;
    refresher.join();
    reconnecter.join();
    TerminateProcess(otherClient.process.get(), 0);
    WaitForSingleObject(otherClient.process.get(), 5000);
    // The refresh waiting at the kill ends at the loss (about 10.5 s for a silent server) plus at
    // most one wait step; every later one fails at once.
    EXPECT_LE(longestAfterKill, 12500u);
}

// The server is killed and started again at once with the same first number, so it meets the
// old client's objects: it must not hand that number out again. The old client then sees its
// server gone, the new client gets all of its own notifications, and the old client's
// disconnect cannot end the new one.
TEST_F(ServerRestart, NewClientNeverGetsTheNumberOfAnOldOne) {
    auto server = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server->start(L"--first-client 500"));
    ASSERT_EQ(PL_Init(&NotificationRecorder::callback), 0);
    ASSERT_EQ(state.clientNo, 500u);
    server->kill();
    server = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server->start(L"--first-client 500"));

    const OutputFile output;
    ASSERT_TRUE(output.handle() != INVALID_HANDLE_VALUE);
    const pltest::Child listener =
        pltest::startSibling(L"plctl.exe", L"listen 14", output.handle());
    ASSERT_TRUE(listener);

    Stopwatch watch;
    std::vector<std::uint32_t> numbers;
    while (numbers.empty() && watch.elapsedMs() < 5000) {
        Sleep(50);
        numbers = clientNumbers(*server);
    }
    ASSERT_EQ(numbers.size(), 1u) << server->clients();
    const std::uint32_t newClient = numbers[0];
    EXPECT_NE(newClient, 500u);
    for (int slot = 1; slot <= 20; ++slot) {
        const std::string line = "notify " + std::to_string(newClient) + " " +
                                 std::to_string(slot) + " " + std::to_string(100 + slot);
        ASSERT_EQ(server->control(line.c_str()), "OK");
        Sleep(20);
    }

    // The old client hears only that its server is gone.
    ASSERT_TRUE(NotificationRecorder::instance().waitFor(1, 15000)) << "no loss reported";
    EXPECT_EQ(NotificationRecorder::instance().snapshot(),
              (std::vector<Delivery>{{false, 0, PL_ERR_NOT_REACHABLE}}));
    PL_UnInit();
    EXPECT_EQ(clientNumbers(*server), std::vector<std::uint32_t>{newClient});

    ASSERT_EQ(WaitForSingleObject(listener.process.get(), 20000), WAIT_OBJECT_0);
    const std::string text = output.text();
    for (int slot = 1; slot <= 20; ++slot) {
        const std::string line =
            "notification: slot " + std::to_string(slot) + ", value " + std::to_string(100 + slot);
        EXPECT_NE(text.find(line), std::string::npos) << "slot " << slot << " lost:\n" << text;
    }
}

// Eight threads connect at the same moment: one handshake, one client at the server.
TEST_F(ServerRestart, ConcurrentInitsMakeOneConnection) {
    ServerProcess server;
    ASSERT_TRUE(server.start(L""));
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            ++ready;
            while (ready < 8) Sleep(0);
            if (PL_Init(nullptr) != 0) ++failures;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(clientNumbers(server).size(), 1u) << server.clients();
    EXPECT_EQ(server.control("count 0"), "OK 1");
}
