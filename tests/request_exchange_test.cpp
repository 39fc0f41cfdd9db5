// The request exchange against the reference server in its own process: results, budgets,
// copy rules, the request mutex, and many processes at once.
#include "child_process.h"
#include "client_test_support.h"
#include "exchange.h"
#include "named_objects.h"
#include "reference_server.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace pl2;
using plserver::kCmdEcho;
using pltest::ServerProcess;

namespace {

// Key byte for decoding echo replies: clientNo * 7 + 1, cut to eight bits. Client 0 gives 1 and
// client 9 gives 64, while client 37 would give 260, which is kept as 4.
constexpr std::uint8_t echoKey(std::uint32_t clientNo) {
    return static_cast<std::uint8_t>(clientNo * 7 + 1);
}

// Each test talks to a server process of its own, so rules set through control() end with that
// process. The client state lives in this process and is put back before and after the test
// instead.
class RequestExchange : public ::testing::Test {
  protected:
    void SetUp() override {
        resetClientState();
        state.clientNo = 0;
        // A fatal failure in SetUp skips the test body, so no test runs without its server. The
        // version given here is the answer the first test expects.
        ASSERT_TRUE(server.start(L"--version 4242"));
    }
    void TearDown() override {
        state.clientNo = 0;
        resetClientState();
    }

    ServerProcess server;
};

TEST_F(RequestExchange, ServerResultsReachTheCaller) {
    EXPECT_EQ(simpleRequest(plwire::kCmdServerVersion, 3), 4242);
    EXPECT_EQ(simpleRequest(plwire::kCmdRefresh, 0), 0);

    state.clientNo = 9;
    // The echo answer is param * 31 plus the client number, here 3100 + 9 = 3109, so it shows that
    // both values reached the server.
    EXPECT_EQ(simpleRequest(kCmdEcho, 100), 100 * 31 + 9);
    EXPECT_EQ(server.control("last"), "OK client=9 command=100 param=100");

    // Control rules name a command by its number; 4 is the refresh command requested on the next
    // line. The negative value further down checks that the sign survives the trip.
    ASSERT_EQ(server.control("result 4 17"), "OK");
    EXPECT_EQ(simpleRequest(plwire::kCmdRefresh, 0), 17);
    ASSERT_EQ(server.control("result 4 -5"), "OK");
    EXPECT_EQ(simpleRequest(plwire::kCmdRefresh, 0), -5);
}

TEST_F(RequestExchange, ReplyThatLeavesResultUntouchedGivesZero) {
    RequestArea area;
    ASSERT_NE(area.block(), nullptr);
    // The server is told not to write a result, so the 55 planted here would come back if the
    // client did not clear the field before the exchange.
    area.block()->result = 55;
    ASSERT_EQ(server.control("untouched 4"), "OK");
    EXPECT_EQ(simpleRequest(plwire::kCmdRefresh, 0), 0);
}

TEST_F(RequestExchange, LateReplyDoesNotEndTheNextExchange) {
    // The request gives up after about 1000 ms and the reply comes at about 1500 ms. With the
    // sleep below, roughly 2000 ms have passed before the second request, so a leftover signal
    // would already be set.
    ASSERT_EQ(server.control("delay 11 1500"), "OK");
    Stopwatch first;
    EXPECT_EQ(simpleRequest(plwire::kCmdServerVersion, 3), kNoReply);
    EXPECT_GE(first.elapsedMs(), 990u);
    Sleep(1000); // the late reply has been signalled by now

    ASSERT_EQ(server.control("clear all"), "OK");
    ASSERT_EQ(server.control("delay 4 400"), "OK");
    Stopwatch second;
    EXPECT_EQ(simpleRequest(plwire::kCmdRefresh, 0), 0);
    // The answer is held back for 400 ms. An exchange that took the old signal for its own would
    // return almost at once; the 10 ms of slack allows for timer granularity.
    EXPECT_GE(second.elapsedMs(), 390u) << "ended by the stale reply signal";
}

TEST_F(RequestExchange, CopyInStopsAtCapacity) {
    struct Case {
        std::uint32_t capacity;
        std::uint32_t length;
        std::uint32_t copied; // bytes of the input found in the block
        bool terminatorAtEnd; // a zero byte written at index capacity - 1
    };
    // Input that fits is copied whole without a terminator, even at exactly 16 of 16. Input of 21
    // bytes for 16 gives 15 bytes and a zero at index 15. With capacity 1 and length 4 only the
    // zero is left.
    const Case cases[] = {
        {16, 16, 16, false},    {16, 21, 15, true}, {16, 3, 3, false},
        {780, 780, 780, false}, {1, 4, 0, true},
    };
    RequestArea area;
    ASSERT_NE(area.block(), nullptr);
    const std::uint8_t key = echoKey(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", length " << c.length);
        std::vector<std::uint8_t> in(c.length);
        for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::uint8_t>(0x40 + i);
        // The filler marks bytes the copy did not write: with key 1 an untouched 0xEE comes back
        // as 0xEF and decodes to 0xEE again.
        std::memset(area.block()->data, 0xEE, sizeof area.block()->data);
        std::vector<std::uint8_t> out(c.capacity, 0);

        // Parameter 1 from client 0 gives 1 * 31 + 0 = 31, so the result also confirms that the
        // echo command ran.
        ASSERT_EQ(exchange(in.data(), c.length, out.data(), c.capacity, kCmdEcho, 1), 31);

        // The server xors every data byte with the key, so each byte shows what it held.
        for (std::uint32_t i = 0; i < c.capacity; ++i) {
            const std::uint8_t sent = out[i] ^ key;
            if (i < c.copied)
                ASSERT_EQ(sent, in[i]) << "byte " << i;
            else if (i == c.capacity - 1 && c.terminatorAtEnd)
                ASSERT_EQ(sent, 0) << "byte " << i;
            else
                ASSERT_EQ(sent, 0xEE) << "byte " << i << " should keep the area's content";
        }
        // What was handed over does not stay in the area once the reply is taken.
        for (std::size_t i = 0; i < sizeof area.block()->data; ++i)
            ASSERT_EQ(area.block()->data[i], 0) << "byte " << i << " left in the area";
    }
}

TEST_F(RequestExchange, OutputBufferIsFilledEvenWithoutReply) {
    RequestArea area;
    ASSERT_NE(area.block(), nullptr);
    // With no input to copy and a silent server, these bytes stay as planted and must appear in
    // the output without the echo's xor. The largest, 31 * 3 = 93, fits a byte.
    for (std::size_t i = 0; i < 32; ++i) area.block()->data[i] = static_cast<std::uint8_t>(i * 3);
    ASSERT_EQ(server.control("silent 100"), "OK");

    std::array<std::uint8_t, 32> out{};
    EXPECT_EQ(exchange(nullptr, 0, out.data(), out.size(), kCmdEcho, 0), kNoReply);
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i * 3) << "byte " << i;
}

TEST_F(RequestExchange, MutexHeldByAnotherProcessTimesOutWithoutTouchingTheBlock) {
    RequestArea area;
    ASSERT_NE(area.block(), nullptr);
    area.block()->command = 0xDEAD;
    area.block()->result = 77;
    ASSERT_EQ(server.control("hold 11500"), "OK");

    Stopwatch watch;
    EXPECT_EQ(simpleRequest(plwire::kCmdRefresh, 0), kMutexTimeout);
    EXPECT_GE(watch.elapsedMs(), 9900u);
    EXPECT_EQ(area.block()->command, 0xDEADu);
    EXPECT_EQ(area.block()->result, 77);

    // Until the server lets go of the mutex when its hold ends: taken and given back here once.
    plwin::UniqueHandle mutex(
        OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, objectName(plwire::kRequestMutexName)));
    ASSERT_TRUE(mutex);
    const DWORD taken = WaitForSingleObject(mutex.get(), 5000);
    ASSERT_TRUE(taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) << taken;
    ReleaseMutex(mutex.get());
    EXPECT_EQ(simpleRequest(plwire::kCmdRefresh, 0), 0);
}

TEST_F(RequestExchange, AbandonedMutexFailsOnceAndIsGivenBack) {
    ASSERT_EQ(server.control("abandon"), "OK");
    // Windows gives an abandoned mutex to the waiting thread together with the failure status. The
    // client therefore owns it although the request fails, and has to release it. The count of 0
    // shows that this request did not reach the server.
    EXPECT_EQ(simpleRequest(plwire::kCmdRefresh, 0), kMutexWaitFailed);
    EXPECT_EQ(server.control("count 4"), "OK 0");

    Stopwatch watch;
    EXPECT_EQ(simpleRequest(plwire::kCmdRefresh, 0), 0);
    EXPECT_LT(watch.elapsedMs(), 5000u) << "the mutex was not given back";
}

TEST_F(RequestExchange, ServerLossEndsALongWaitAtTheNextStep) {
    ASSERT_EQ(server.control("silent 4"), "OK");
    // Plays the listener's part: it reports the server as lost while the request below is still
    // waiting for a reply that will not come.
    std::thread listener([] {
        Sleep(1500);
        state.listenerState = kServerLost;
    });
    Stopwatch watch;
    EXPECT_EQ(simpleRequest(plwire::kCmdRefresh, 0), kNotReachable);
    // Destroying a thread that is still joinable ends the process, so the check before this is an
    // EXPECT, which lets the test go on to the join.
    listener.join();
    EXPECT_LT(watch.elapsedMs(), 5000u) << "refresh waited out its budget instead";
}

TEST_F(RequestExchange, ServerDyingMidRequestLeavesNoMutexBehind) {
    ASSERT_EQ(server.control("crash 11"), "OK");
    EXPECT_EQ(simpleRequest(plwire::kCmdServerVersion, 3), kNoReply);
    DWORD exitCode = 0;
    // The process must be gone before the next request, because the mutex name lasts as long as a
    // handle to it is open.
    ASSERT_TRUE(server.waitExit(5000, &exitCode));
    // The client's own handles keep the area and its serverUp word alive; the mutex, which only
    // the server kept open, is gone.
    EXPECT_EQ(simpleRequest(plwire::kCmdServerVersion, 3), kMutexMissing);
}

TEST_F(RequestExchange, ManyProcessesAndThreadsGetTheirOwnAnswers) {
    constexpr int kProcesses = 3;
    std::vector<pltest::Child> processes;
    for (int i = 0; i < kProcesses; ++i) {
        // The first argument runs from 1 to 3, which keeps these clients apart from number 0, used
        // by this process.
        processes.push_back(
            pltest::startSibling(L"exchange_load.exe", std::to_wstring(i + 1) + L" 4 60"));
        ASSERT_TRUE(processes.back());
    }
    // This process joins in as client number 0 meanwhile.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(simpleRequest(kCmdEcho, i), i * 31);

    for (const pltest::Child& process : processes) {
        ASSERT_EQ(WaitForSingleObject(process.process.get(), 120000), WAIT_OBJECT_0);
        // Preset to a non-zero value so that a failed query is not read as success.
        DWORD exitCode = 99;
        GetExitCodeProcess(process.process.get(), &exitCode);
        EXPECT_EQ(exitCode, 0u) << "a load process saw a wrong answer";
    }
    // 3 processes with 4 * 60 requests each, plus 100 from here, make 820. A lost or doubled
    // request changes the total even if the answers looked right.
    EXPECT_EQ(server.control("count 100"), "OK " + std::to_string(kProcesses * 4 * 60 + 100));
}

} // namespace
