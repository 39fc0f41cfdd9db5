// The ensure step and object names against a real server process, and against objects that the
// test makes itself where a half-made set of objects is needed.
#include "client_test_support.h"
#include "exchange.h"
#include "reference_server.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <string>

using namespace pl2;
using plserver::kCmdEcho;
using pltest::ServerProcess;

namespace {

class EnsureStep : public ::testing::Test {
  protected:
    void SetUp() override { resetClientState(); }
    void TearDown() override { resetClientState(); }

    static bool noCommonHandle() { return !state.hCommMap && !state.hEvReq && !state.hEvEnd; }
};

TEST(ObjectNames, ClientNumberFillsBothPerClientNames) {
    struct Case {
        std::uint32_t clientNo;
        std::uint8_t noPrefix;
        const char* event;
        const char* area;
    };
    const Case cases[] = {
        {5, 0, "Global\\PL_SEvent000000052", "Global\\PL_SError000000052"},
        {0x1A2B, 0, "Global\\PL_SEvent00001A2B2", "Global\\PL_SError00001A2B2"},
        {0xFFFFFFFF, 0, "Global\\PL_SEventFFFFFFFF2", "Global\\PL_SErrorFFFFFFFF2"},
        {5, 1, "PL_SEvent000000052", "PL_SError000000052"},
    };
    for (const Case& c : cases) {
        noGlobalPrefix = c.noPrefix;
        EXPECT_STREQ(ClientObjectName(plwire::kClientEventFormat, c.clientNo).c_str(), c.event);
        EXPECT_STREQ(ClientObjectName(plwire::kNotificationAreaFormat, c.clientNo).c_str(), c.area);
    }
    noGlobalPrefix = 0;
}

TEST_F(EnsureStep, NoServerOpensNothingAndRequestsFailAtOnce) {
    EXPECT_FALSE(ensureCommon(0));
    EXPECT_FALSE(ensureCommon(1));
    EXPECT_TRUE(noCommonHandle());

    Stopwatch watch;
    EXPECT_EQ(simpleRequest(plwire::kCmdRefresh, 0), kNotReachable);
    EXPECT_EQ(simpleRequest(plwire::kCmdServerVersion, 3), kNotReachable);
    EXPECT_LT(watch.elapsedMs(), 500u) << "a missing server must not be waited for";
}

TEST_F(EnsureStep, TwoOfThreeObjectsLeaveNoHandleOpen) {
    // The test plays a server that has made only part of its objects.
    plwin::UniqueHandle area(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                4096, plwire::kRequestAreaName));
    plwin::UniqueHandle request(CreateEventA(nullptr, FALSE, FALSE, plwire::kRequestEventName));
    ASSERT_TRUE(area && request);
    {
        plwin::MappedView view(area.get(), FILE_MAP_ALL_ACCESS);
        view.as<plwire::RequestBlock>()->serverUp = 1;
    }
    EXPECT_FALSE(ensureCommon(0));
    EXPECT_TRUE(noCommonHandle());

    // Once the last object exists, the next call tries again and succeeds.
    plwin::UniqueHandle reply(CreateEventA(nullptr, FALSE, FALSE, plwire::kReplyEventName));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(ensureCommon(0));
}

TEST_F(EnsureStep, ZeroServerUpFailsButKeepsHandlesOpen) {
    ServerProcess server;
    ASSERT_TRUE(server.start(L""));
    ASSERT_EQ(server.control("up 0"), "OK");

    EXPECT_FALSE(ensureCommon(0));
    const HANDLE opened = state.hCommMap.get();
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(ensureCommon(0));
    EXPECT_EQ(state.hCommMap.get(), opened) << "open handles are not reopened";
    EXPECT_EQ(simpleRequest(plwire::kCmdRefresh, 0), kNotReachable);
    EXPECT_EQ(server.control("count 4"), "OK 0") << "nothing reached the server";

    ASSERT_EQ(server.control("up 1"), "OK");
    EXPECT_TRUE(ensureCommon(0));
    EXPECT_EQ(state.hCommMap.get(), opened);

    closeAll();
    closeAll();
    EXPECT_TRUE(noCommonHandle());
}

TEST_F(EnsureStep, ObjectsWithoutGlobalPrefixAreFoundThroughTheFallback) {
    ServerProcess server;
    ASSERT_TRUE(server.start(L"--local-names --version 512"));

    EXPECT_FALSE(ensureCommon(0));
    EXPECT_TRUE(noCommonHandle());
    EXPECT_TRUE(ensureCommon(1));
    EXPECT_EQ(noGlobalPrefix, 1);

    // Later calls keep the form that worked, whatever flag they pass, and the mutex is opened
    // without the prefix as well: the request reaches the server.
    EXPECT_TRUE(ensureCommon(0));
    EXPECT_EQ(noGlobalPrefix, 1);
    EXPECT_EQ(simpleRequest(plwire::kCmdServerVersion, 3), 512);
    EXPECT_STREQ(ClientObjectName(plwire::kClientEventFormat, 5).c_str(), "PL_SEvent000000052");
}

} // namespace
