// The notification listener against a real server: delivery of slots and relay messages, the
// fields that follow every cycle, loss detection, the stop handshake, and no lost wake-ups.
#include "child_process.h"
#include "client_state.h"
#include "client_test_support.h"
#include "exchange.h"
#include "notification_recorder.h"
#include "pl2dll.h"
#include "server_process.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

using namespace pl2;
using pltest::ServerProcess;

namespace {

class Listener : public ::testing::Test {
  protected:
    void SetUp() override {
        resetClientState();
        recorder().clear();
        ASSERT_TRUE(server.start(L""));
        ASSERT_EQ(PL_Init(&NotificationRecorder::callback), 0);
        client = std::to_string(state.clientNo);
    }
    void TearDown() override {
        PL_UnInit();
        resetClientState();
    }

    static NotificationRecorder& recorder() { return NotificationRecorder::instance(); }
    std::string control(const std::string& line) { return server.control(line.c_str()); }
    // Field values the server sees in this client's notification block, e.g. "heartbeat".
    long peek(const std::string& field) {
        const std::string reply = control("peek " + client);
        const std::size_t at = reply.find(" " + field + "=");
        return at == std::string::npos ? -1 : std::stol(reply.substr(at + field.size() + 2));
    }

    ServerProcess server;
    std::string client;
};

TEST_F(Listener, RelayComesBeforeTheSlotsOfTheSameCycle) {
    RelayWindow window(PL_DumpMessage());
    ASSERT_NE(window.handle(), nullptr);
    ASSERT_EQ(PL_SetDumpWnd(window.handle()), 0);

    ASSERT_EQ(control("notify-quiet " + client + " 1 1"), "OK");
    ASSERT_EQ(control("notify-quiet " + client + " 4 7"), "OK");
    ASSERT_EQ(control("relay-quiet " + client + " -1 9"), "OK");
    ASSERT_EQ(control("signal " + client), "OK");

    ASSERT_TRUE(recorder().waitFor(3, 5000));
    const std::vector<Delivery> expected = {{true, 0, 9}, {false, 1, 0}, {false, 4, 7}};
    EXPECT_EQ(recorder().snapshot(), expected);
    EXPECT_EQ(peek("pending"), 0);
    EXPECT_EQ(peek("relay"), 0);
}

TEST_F(Listener, WithoutWindowOrCallbackFieldsAreClearedUndelivered) {
    ASSERT_EQ(PL_SetDumpWnd(nullptr), 0);
    ASSERT_EQ(server.control("last"), "OK client=" + client + " command=5 param=0");
    ASSERT_EQ(PL_Init(nullptr), 0); // connected already: only replaces the callback
    ASSERT_EQ(control("relay " + client + " 3 4"), "OK");
    ASSERT_EQ(control("notify " + client + " 2 2"), "OK");
    // The listener's next cycle clears them; what it delivers, it delivers before that.
    pltest::waitUntil([&] { return peek("pending") == 0 && peek("relay") == 0; }, 5000, 50);
    EXPECT_EQ(peek("pending"), 0);
    EXPECT_EQ(peek("relay"), 0);
    EXPECT_TRUE(recorder().snapshot().empty());
}

TEST_F(Listener, UnsignalledFieldsWaitButTraceLevelAndHeartbeatFollowEveryCycle) {
    ASSERT_EQ(control("notify-quiet " + client + " 2 5"), "OK");
    ASSERT_EQ(control("tracelevel " + client + " 7"), "OK");
    const long heartbeat = peek("heartbeat");
    // Two cycles of the listener, counted by the heartbeat it writes in each.
    pltest::waitUntil([&] { return peek("heartbeat") - heartbeat >= 2; }, 5000, 50);
    EXPECT_TRUE(recorder().snapshot().empty());
    EXPECT_GE(peek("heartbeat") - heartbeat, 2);
    EXPECT_EQ(traceLevel, 7);

    ASSERT_EQ(control("signal " + client), "OK");
    ASSERT_TRUE(recorder().waitFor(1, 3000));
    EXPECT_EQ(recorder().snapshot()[0], (Delivery{false, 2, 5}));
}

// The callback is slow, so the listener is still scanning a burst when a slot that the scan has
// passed already is posted again: that wake-up must not be lost.
TEST_F(Listener, NotificationPostedDuringAScanIsNotLost) {
    ASSERT_EQ(PL_Init([](int slot, int value) {
                  NotificationRecorder::callback(slot, value);
                  Sleep(2);
              }),
              0);
    for (int round = 0; round < 3; ++round) {
        recorder().clear();
        ASSERT_EQ(control("burst " + client + " 256"), "OK");
        ASSERT_TRUE(recorder().waitFor(2, 3000));
        const std::string passed = std::to_string(recorder().snapshot()[0].first);
        ASSERT_EQ(control("notify " + client + " " + passed + " 77"), "OK");
        // Without a further signal every one of them must arrive.
        ASSERT_TRUE(recorder().waitFor(257, 5000))
            << "round " << round << ": " << recorder().snapshot().size() << " of 257 delivered; "
            << control("peek " + client);
        EXPECT_EQ(recorder().snapshot().back(), (Delivery{false, std::stoi(passed), 77}));
    }
}

TEST_F(Listener, SilentServerIsLostAfterTwentyOneCyclesAndEndsAWaitingRequest) {
    ASSERT_EQ(control("silent 4"), "OK");
    int refreshResult = 0;
    ULONGLONG refreshMs = 0;
    std::thread refresher([&] {
        Stopwatch watch;
        refreshResult = PL_Refresh();
        refreshMs = watch.elapsedMs();
    });
    Stopwatch watch;
    ASSERT_EQ(control("alive " + client + " freeze"), "OK");
    ASSERT_TRUE(recorder().waitFor(1, 15000));
    EXPECT_GE(watch.elapsedMs(), 9500u) << "declared lost before 21 silent cycles";
    EXPECT_EQ(recorder().snapshot()[0], (Delivery{false, 0, PL_ERR_NOT_REACHABLE}));
    refresher.join();
    EXPECT_EQ(refreshResult, PL_ERR_NOT_REACHABLE);
    EXPECT_LT(refreshMs, 14000u) << "the refresh waited out its budget";

    Stopwatch uninit;
    EXPECT_EQ(PL_UnInit(), PL_ERR_NOT_CONNECTED);
    EXPECT_LT(uninit.elapsedMs(), 1000u);
    // This client wrote serverUp = 0, but the server serves: it says so again.
    EXPECT_TRUE(anotherProcessIsServedWithin(2000));
    EXPECT_EQ(server.serverUp(), 1);
}

TEST_F(Listener, ZeroAliveIsLostInTheNextCycleAndInitReconnects) {
    Stopwatch watch;
    ASSERT_EQ(control("alive " + client + " zero"), "OK");
    ASSERT_TRUE(recorder().waitFor(1, 3000));
    EXPECT_LT(watch.elapsedMs(), 1500u);
    EXPECT_EQ(state.listenerState, kServerLost);

    // The server goes and comes back; the next PL_Init drops everything and connects anew.
    server.kill();
    ASSERT_TRUE(server.start(L"--first-client 40"));
    EXPECT_EQ(PL_Init(&NotificationRecorder::callback), 0);
    EXPECT_EQ(state.clientNo, 40u);
    EXPECT_EQ(control("clients"), "OK 40");
    ASSERT_EQ(control("notify 40 3 3"), "OK");
    ASSERT_TRUE(recorder().waitFor(2, 3000));
    EXPECT_EQ(recorder().snapshot()[1], (Delivery{false, 3, 3}));
}

// The listener is held in a callback longer than the server waits for its heartbeat: the server
// drops the client, which then declares the server lost.
TEST(ServerUp, ClientDroppedForABlockedCallbackLeavesTheServerToTheOthers) {
    resetClientState();
    ServerProcess server;
    ASSERT_TRUE(server.start(L"--drop-after-ms 1000"));
    static HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    static std::atomic<int> lost{0};
    ResetEvent(entered);
    lost = 0;
    ASSERT_EQ(PL_Init([](int slot, int) {
                  if (slot == 0) {
                      ++lost;
                      return;
                  }
                  SetEvent(entered);
                  Sleep(2500);
              }),
              0);
    ASSERT_EQ(server.control(("notify " + std::to_string(state.clientNo) + " 1 1").c_str()), "OK");
    ASSERT_EQ(WaitForSingleObject(entered, 5000), WAIT_OBJECT_0);
    Stopwatch watch;
    while (lost == 0 && watch.elapsedMs() < 8000) Sleep(50);
    ASSERT_EQ(lost, 1) << "the dropped client did not declare the server lost";

    EXPECT_TRUE(anotherProcessIsServedWithin(2000));
    EXPECT_EQ(PL_Init(nullptr), 0) << "the dropped client reconnects";
    EXPECT_EQ(PL_UnInit(), 0);
    resetClientState();
}

// A server that died is started again at once, under load, and takes its objects over from the
// clients that still hold them; an old client's listener declares loss some ten seconds later
// and writes into the new server's area.
TEST(ServerUp, ServerRestartedWithinSecondsServesAfterOldClientsDeclareLoss) {
    resetClientState();
    static std::atomic<int> lost{0};
    lost = 0;
    auto server = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server->start(L""));
    ASSERT_EQ(PL_Init([](int slot, int) {
                  if (slot == 0) ++lost;
              }),
              0);
    pltest::Child load = pltest::startSibling(L"exchange_load.exe", L"777 2 100000");
    ASSERT_TRUE(load);
    Sleep(300);
    server->kill();
    server = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server->start(L""));

    Stopwatch watch;
    while (lost == 0 && watch.elapsedMs() < 15000) Sleep(50);
    ASSERT_EQ(lost, 1) << "the old client did not declare the server lost";
    EXPECT_TRUE(anotherProcessIsServedWithin(2000));
    EXPECT_EQ(server->serverUp(), 1);
    EXPECT_EQ(PL_Init(nullptr), 0) << "the old client reconnects";
    EXPECT_EQ(PL_GetSvrVersion(), 30104);
    EXPECT_EQ(PL_UnInit(), 0);
    TerminateProcess(load.process.get(), 0);
    WaitForSingleObject(load.process.get(), 5000);
    resetClientState();
}

// A notification that is still pending while PL_UnInit runs (the listener is busy in the
// callback meanwhile) is cleared without delivery, and the listener outlives the closed handles
// without harm.
TEST_F(Listener, UnInitDuringACallbackDeliversNothingMore) {
    static HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    static HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(entered);
    ResetEvent(release);
    ASSERT_EQ(PL_Init([](int slot, int value) {
                  NotificationRecorder::callback(slot, value);
                  SetEvent(entered);
                  WaitForSingleObject(release, 10000);
              }),
              0);
    ASSERT_EQ(control("notify-quiet " + client + " 1 1"), "OK");
    ASSERT_EQ(control("notify-quiet " + client + " 2 5"), "OK");
    ASSERT_EQ(control("signal " + client), "OK");
    ASSERT_EQ(WaitForSingleObject(entered, 5000), WAIT_OBJECT_0);

    EXPECT_EQ(PL_UnInit(), 0);
    SetEvent(release);
    Sleep(700); // time for the pending slot's delivery, which must not come
    const std::vector<Delivery> expected = {{false, 1, 0}};
    EXPECT_EQ(recorder().snapshot(), expected);
    EXPECT_EQ(control("clients"), "OK");
}

} // namespace
