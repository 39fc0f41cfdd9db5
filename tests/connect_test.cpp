// The connect path and disconnect against a real server: one handshake per connection, the
// handshake's failure codes, and one listener per process across an ended server.
#include "client_state.h"
#include "client_test_support.h"
#include "notification_recorder.h"
#include "pl2dll.h"
#include "server_process.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>

using namespace pl2;
using pltest::ServerProcess;

namespace {

int threadsOfThisProcess() {
    plwin::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    return count;
}

class Connect : public ::testing::Test {
  protected:
    void SetUp() override {
        resetClientState();
        NotificationRecorder::instance().clear();
    }
    void TearDown() override {
        PL_UnInit();
        resetClientState();
    }
    ServerProcess server;
};

TEST_F(Connect, UnInitWithoutConnectionSendsNothing) {
    ASSERT_TRUE(server.start(L""));
    EXPECT_EQ(PL_UnInit(), PL_ERR_NOT_CONNECTED);
    ASSERT_EQ(PL_Init(nullptr), 0);
    EXPECT_EQ(PL_UnInit(), 0);
    EXPECT_EQ(PL_UnInit(), PL_ERR_NOT_CONNECTED);
    EXPECT_EQ(server.control("count 1"), "OK 1");
}

TEST_F(Connect, SecondInitWhileConnectedSendsNoHandshake) {
    ASSERT_TRUE(server.start(L"--first-client 6699"));
    ASSERT_EQ(PL_Init(nullptr), 0);
    EXPECT_EQ(state.clientNo, 6699u);
    EXPECT_EQ(PL_Init(&NotificationRecorder::callback), 0);
    EXPECT_EQ(server.control("count 0"), "OK 1");
    EXPECT_EQ(PL_Refresh(), 0);
    EXPECT_EQ(server.control("last"), "OK client=6699 command=4 param=0");

    // The replaced callback is the one that is called.
    ASSERT_EQ(server.control("notify 6699 9 9"), "OK");
    EXPECT_TRUE(NotificationRecorder::instance().waitFor(1, 3000));
}

TEST_F(Connect, HandshakeFailuresGiveTheirCodesAndLeaveTheClientUnconnected) {
    ASSERT_TRUE(server.start(L""));
    struct Case {
        const char* fault;
        int result;
    };
    const Case cases[] = {
        {"handshake-level 2", PL_ERR_LEVEL},
        {"handshake-fault no-event", PL_ERR_CLIENT_EVENT},
        {"handshake-fault no-area", PL_ERR_NOTIFY_AREA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(server.control(c.fault), "OK");
        EXPECT_EQ(PL_Init(nullptr), c.result);
        EXPECT_EQ(state.clientNo, 0u);
        ASSERT_EQ(server.control("clear all"), "OK");
    }
    // The next PL_Init runs the whole path again.
    EXPECT_EQ(PL_Init(nullptr), 0);
    EXPECT_EQ(server.control("count 0"), "OK 4");
}

// A mapping is always mapped in whole pages, so an area made smaller than the block is read
// within its own view and never faults; the server keeps nothing alive in it, so the listener
// gives the server up in its next cycle.
TEST_F(Connect, TooSmallNotificationAreaDoesNoHarm) {
    ASSERT_TRUE(server.start(L""));
    ASSERT_EQ(server.control("handshake-fault small-area"), "OK");
    ASSERT_EQ(PL_Init(&NotificationRecorder::callback), 0);
    ASSERT_TRUE(NotificationRecorder::instance().waitFor(1, 3000));
    EXPECT_EQ(NotificationRecorder::instance().snapshot()[0],
              (Delivery{false, 0, PL_ERR_NOT_REACHABLE}));
    EXPECT_EQ(PL_UnInit(), PL_ERR_NOT_CONNECTED);
}

TEST_F(Connect, OnlyOneListenerRunsAfterTheServerWasAskedToEnd) {
    ASSERT_TRUE(server.start(L""));
    const int before = threadsOfThisProcess();
    ASSERT_EQ(PL_Init(&NotificationRecorder::callback), 0);
    const std::uint32_t first = state.clientNo;
    EXPECT_EQ(threadsOfThisProcess(), before + 1);

    // The server accepts the end but stays; the old listener keeps running meanwhile.
    ASSERT_EQ(server.control("result 12 0"), "OK");
    EXPECT_EQ(PL_EndServer(), 1);
    EXPECT_EQ(state.clientNo, 0u);
    ASSERT_EQ(PL_Init(&NotificationRecorder::callback), 0);
    EXPECT_NE(state.clientNo, first);
    EXPECT_EQ(threadsOfThisProcess(), before + 1);

    const std::string second = std::to_string(state.clientNo);
    ASSERT_EQ(server.control(("notify " + std::to_string(first) + " 5 5").c_str()), "OK");
    ASSERT_EQ(server.control(("notify " + second + " 3 3").c_str()), "OK");
    ASSERT_TRUE(NotificationRecorder::instance().waitFor(1, 3000));
    Sleep(700); // time for the old number's notification, which must not come
    const std::vector<Delivery> expected = {{false, 3, 3}};
    EXPECT_EQ(NotificationRecorder::instance().snapshot(), expected);
}

} // namespace
