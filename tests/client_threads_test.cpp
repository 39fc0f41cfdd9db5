// The real PL2DLL.dll called from several threads at once and against a server that is slow,
// silent or dies: every call keeps its own budget whatever the others do, a request ends early
// only on this process's own loss of the server, and no failure leaves a client at the server.
#include "pl2dll.h"
#include "pl_wire.h"
#include "server_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using pltest::ServerProcess;

namespace {

ULONGLONG now() {
    return GetTickCount64();
}

// Polls the condition every 20 ms for at most ms.
template <typename Condition> bool waitUntil(Condition condition, DWORD ms) {
    const ULONGLONG until = now() + ms;
    while (!condition()) {
        if (now() >= until) return false;
        Sleep(20);
    }
    return true;
}

// The one client the server lists, or "" when it lists none or several.
std::string onlyClient(const ServerProcess& server) {
    const std::string line = server.clients();
    if (line.size() <= 3 || line.find(' ', 3) != std::string::npos) return "";
    return line.substr(3);
}

// How many requests of the command the server has read so far.
std::string requestsRead(const ServerProcess& server, int command) {
    return server.control(("count " + std::to_string(command)).c_str());
}

class ClientThreads : public testing::Test {
  protected:
    void TearDown() override { PL_UnInit(); }
    ServerProcess server;
};

// The listener is held in a relay message to this thread, which then waits in a refresh that the
// server never answers, and the server dies: the refresh still sees it, by the client's alive
// counter, and ends with -102 as a request does when the listener reports the loss.
TEST_F(ClientThreads, RefreshOnTheRelayWindowsThreadSeesTheServerDie) {
    ASSERT_TRUE(server.start(L""));
    ASSERT_EQ(PL_Init(nullptr), 0);
    const std::string client = onlyClient(server);
    ASSERT_FALSE(client.empty());
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(PL_SetDumpWnd(window), 0);
    ASSERT_EQ(server.control(("relay " + client + " 5 6").c_str()), "OK");
    // Taken by the listener, which now waits for this thread to take the message.
    ASSERT_TRUE(waitUntil(
        [&] {
            return server.control(("peek " + client).c_str()).find(" relay=0 ") !=
                   std::string::npos;
        },
        5000));
    ASSERT_EQ(server.control("silent 4"), "OK");

    const std::string before = requestsRead(server, 4);
    std::atomic<ULONGLONG> killedAt{0};
    std::thread killer([&] {
        if (waitUntil([&] { return requestsRead(server, 4) != before; }, 5000)) {
            server.kill();
            killedAt = now();
        }
    });
    const int result = PL_Refresh();
    const ULONGLONG returnedAt = now();
    killer.join();
    ASSERT_NE(killedAt.load(), 0u);
    EXPECT_EQ(result, PL_ERR_NOT_REACHABLE);
    EXPECT_LT(returnedAt - killedAt.load(), 13000u);

    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    DestroyWindow(window);
}

// One thread's refresh holds the request mutex for 25 s. Another thread's PL_UnInit gets its own
// answer within its budget (10 s for the mutex), and so does a version request that a third
// thread makes once the PL_UnInit has waited that long: neither queues behind the refresh.
TEST_F(ClientThreads, CallsKeepTheirBudgetsWhileARequestHoldsTheMutex) {
    // Not dropped for the heartbeat that stops with PL_UnInit: the refresh keeps the mutex.
    ASSERT_TRUE(server.start(L"--drop-after-ms 60000"));
    ASSERT_EQ(PL_Init(nullptr), 0);
    ASSERT_EQ(server.control("delay 4 25000"), "OK");
    const std::string before = requestsRead(server, 4);
    std::thread refresh([] { PL_Refresh(); });
    ASSERT_TRUE(waitUntil([&] { return requestsRead(server, 4) != before; }, 5000));

    std::atomic<bool> unInitReturned{false};
    ULONGLONG unInitTook = 0;
    const ULONGLONG unInitStart = now();
    std::thread unInit([&] {
        PL_UnInit();
        unInitTook = now() - unInitStart;
        unInitReturned = true;
    });
    // The version request comes when the PL_UnInit has used up its mutex wait.
    waitUntil([&] { return unInitReturned.load() || now() - unInitStart > 10300; }, 12000);
    const ULONGLONG start = now();
    EXPECT_EQ(PL_GetSvrVersion(), PL_ERR_MUTEX_TIMEOUT);
    const ULONGLONG versionTook = now() - start;
    unInit.join();
    refresh.join();
    EXPECT_LT(unInitTook, 11500u);
    EXPECT_LT(versionTook, 11500u);
}

// Four threads connect at once to a server that never answers the handshake: they share the one
// handshake and each returns its result within the handshake's budget.
TEST_F(ClientThreads, ConcurrentConnectsShareOneHandshake) {
    ASSERT_TRUE(server.start(L""));
    ASSERT_EQ(server.control("silent 0"), "OK");
    const std::string before = requestsRead(server, 0);
    std::vector<std::thread> threads;
    std::vector<int> results(4, 1);
    std::vector<ULONGLONG> took(4, 0);
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&, i] {
            const ULONGLONG start = now();
            results[i] = PL_Init(nullptr);
            took[i] = now() - start;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "thread " << i);
        EXPECT_EQ(results[i], PL_ERR_NO_REPLY);
        EXPECT_LT(took[i], 12000u);
    }
    const std::string after = requestsRead(server, 0);
    ASSERT_EQ(after.rfind("OK ", 0), 0u);
    EXPECT_EQ(std::stoi(after.substr(3)), std::stoi(before.substr(3)) + 1);
}

// Another client clears serverUp (its own connection failed) while this process waits for a
// reply the server gives after 6 s: the reply is taken, not cut short with -102.
TEST_F(ClientThreads, AnotherClientsServerUpZeroDoesNotEndAWaitingRequest) {
    ASSERT_TRUE(server.start(L""));
    ASSERT_EQ(PL_Init(nullptr), 0);
    ASSERT_EQ(server.control("delay 4 6000"), "OK");
    const std::string before = requestsRead(server, 4);
    std::thread foreignLoss([&] {
        if (waitUntil([&] { return requestsRead(server, 4) != before; }, 5000))
            server.control("up 0");
    });
    EXPECT_EQ(PL_Refresh(), 0);
    foreignLoss.join();
    EXPECT_EQ(server.serverUp(), 0);
    ASSERT_EQ(server.control("up 1"), "OK");
}

std::atomic<bool> callbackEntered{false};

void __cdecl slowCallback(int slot, int) {
    if (slot != 1) return;
    callbackEntered = true;
    Sleep(3000);
}

// Every way a connect fails after the server gave a client number hands the number back; and a
// listener still held in a long callback from the last connection does not make the next one
// fail.
TEST_F(ClientThreads, FailuresAfterTheHandshakeLeaveNoClientAtTheServer) {
    ASSERT_TRUE(server.start(L""));
    struct Case {
        const char* fault;
        int result;
    };
    const Case cases[] = {
        {"handshake-fault no-event", PL_ERR_CLIENT_EVENT},
        {"handshake-fault no-area", PL_ERR_NOTIFY_AREA},
        {"handshake-level 2", PL_ERR_LEVEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(server.control(c.fault), "OK");
        EXPECT_EQ(PL_Init(nullptr), c.result);
        EXPECT_EQ(server.clients(), "OK");
        ASSERT_EQ(server.control("clear all"), "OK");
    }

    ASSERT_EQ(PL_Init(&slowCallback), 0);
    ASSERT_EQ(server.control(("notify " + onlyClient(server) + " 1 1").c_str()), "OK");
    ASSERT_TRUE(waitUntil([] { return callbackEntered.load(); }, 5000));
    PL_UnInit();
    EXPECT_EQ(PL_Init(&slowCallback), 0);
    EXPECT_FALSE(onlyClient(server).empty()) << server.clients();
    EXPECT_EQ(PL_UnInit(), 0);
    EXPECT_EQ(server.clients(), "OK");
}

// The server's request area is larger than the block: a request writes nothing beyond it.
TEST_F(ClientThreads, ARequestTouchesNothingBeyondItsBlock) {
    ASSERT_TRUE(server.start(L"--area-size 1024"));
    HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, plwire::kRequestAreaName);
    ASSERT_NE(mapping, nullptr);
    auto* area = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(area, nullptr);
    for (std::size_t i = sizeof(plwire::RequestBlock); i < 1024; ++i) area[i] = 0x5A;
    EXPECT_GT(PL_GetSvrVersion(), 0);
    std::size_t changed = 0;
    for (std::size_t i = sizeof(plwire::RequestBlock); i < 1024; ++i) changed += area[i] != 0x5A;
    EXPECT_EQ(changed, 0u);
    UnmapViewOfFile(area);
    CloseHandle(mapping);
}

} // namespace
