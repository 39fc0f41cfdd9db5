// The reference server as a real service of the prefix's service control manager, reached
// through the real DLL: registered, started, answering, stopped on the stop control, removed.
#include "child_process.h"
#include "control_client.h"
#include "pl2dll.h"
#include "pl_wire.h"
#include "reference_server.h"
#include "unique_handle.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs from its construction. The tick count is coarse, which is enough for limits of whole
// seconds.
class Stopwatch {
  public:
    [[nodiscard]] ULONGLONG elapsedMs() const { return GetTickCount64() - start_; }

  private:
    ULONGLONG start_ = GetTickCount64();
};

// Runs the server program to its end, with a limit of 30 seconds. A negative result would turn
// into a large number here and so still differ from the 0 that callers expect.
DWORD runServerTool(const std::wstring& arguments) {
    return static_cast<DWORD>(pltest::runSibling(L"PLServer.exe", arguments, 30000));
}

// Returns the last state seen, even after a timeout, so callers must compare it with the one they
// wanted. A failed query gives 0, which is no service state. The state is read before each sleep:
// a timeout of 100 reads it twice, at 0 and at 100.
DWORD waitForServiceState(SC_HANDLE service, DWORD wanted, DWORD timeoutMs) {
    SERVICE_STATUS status{};
    for (DWORD waited = 0; waited <= timeoutMs; waited += 100) {
        if (!QueryServiceStatus(service, &status)) return 0;
        if (status.dwCurrentState == wanted) break;
        Sleep(100);
    }
    return status.dwCurrentState;
}

TEST(Service, StartsAnswersAndStopsOnTheStopControl) {
    ASSERT_EQ(runServerTool(L"--install --version 3141"), 0u);

    plwin::UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    ASSERT_TRUE(manager);
    plwin::UniqueServiceHandle service(
        OpenServiceW(manager.get(), plwire::kServiceName, SERVICE_ALL_ACCESS));
    ASSERT_TRUE(service);
    ASSERT_TRUE(StartServiceW(service.get(), 0, nullptr)) << GetLastError();
    EXPECT_EQ(waitForServiceState(service.get(), SERVICE_RUNNING, 10000),
              static_cast<DWORD>(SERVICE_RUNNING));

    // A running service may not answer yet, so the question is repeated every 100 ms, up to 100
    // times. Any other answer, even a different error, ends the loop at once.
    int version = PL_ERR_NOT_REACHABLE;
    for (int attempt = 0; attempt < 100 && version == PL_ERR_NOT_REACHABLE; ++attempt) {
        version = PL_GetSvrVersion();
        if (version == PL_ERR_NOT_REACHABLE) Sleep(100);
    }
    EXPECT_EQ(version, 3141);
    EXPECT_EQ(PL_Refresh(), 0);

    SERVICE_STATUS status{};
    ASSERT_TRUE(ControlService(service.get(), SERVICE_CONTROL_STOP, &status));
    // The stop control can return while the service is still stopping, so the final state has to
    // be waited for.
    EXPECT_EQ(waitForServiceState(service.get(), SERVICE_STOPPED, 10000),
              static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(PL_GetSvrVersion(), PL_ERR_NOT_REACHABLE) << "a stopped server still looks up";

    // Windows removes a service only once its open handles are closed, so this one goes before the
    // uninstall.
    service.reset();
    EXPECT_EQ(runServerTool(L"--uninstall"), 0u);
}

class ServiceStart : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(runServerTool(L"--install --version 2718"), 0u);
        manager.reset(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ASSERT_TRUE(manager);
        service.reset(OpenServiceW(manager.get(), plwire::kServiceName, SERVICE_ALL_ACCESS));
        ASSERT_TRUE(service);
        ASSERT_EQ(waitForServiceState(service.get(), SERVICE_STOPPED, 100),
                  static_cast<DWORD>(SERVICE_STOPPED));
    }
    void TearDown() override {
        PL_UnInit();
        SERVICE_STATUS status{};
        ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
        waitForServiceState(service.get(), SERVICE_STOPPED, 10000);
        service.reset();
        EXPECT_EQ(runServerTool(L"--uninstall"), 0u);
    }
    static std::string control(const char* line) {
        char reply[256] = {};
        plserver::sendControlCommand(plserver::kDefaultPipeName, line, reply, sizeof reply, 5000);
        return reply;
    }

    plwin::UniqueServiceHandle manager;
    plwin::UniqueServiceHandle service;
};

TEST_F(ServiceStart, InitStartsAStoppedServiceAndConnects) {
    EXPECT_EQ(PL_Init(nullptr), 0);
    EXPECT_EQ(waitForServiceState(service.get(), SERVICE_RUNNING, 1000),
              static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_EQ(PL_GetSvrVersion(), 2718);
    const std::string clients = control("clients"); // one client, numbered by the server's start
    EXPECT_TRUE(clients.size() > 3 && clients.rfind("OK ", 0) == 0 &&
                clients.find(' ', 3) == std::string::npos)
        << clients;
    EXPECT_EQ(PL_UnInit(), 0);
}

TEST_F(ServiceStart, RunningServiceIsNotWaitedFor) {
    ASSERT_TRUE(StartServiceW(service.get(), 0, nullptr));
    ASSERT_EQ(waitForServiceState(service.get(), SERVICE_RUNNING, 10000),
              static_cast<DWORD>(SERVICE_RUNNING));
    for (int i = 0; i < 50 && control("ping") != "OK"; ++i) Sleep(100);
    // Up as a service, but not serving: the start fails as "already running", so the library
    // goes straight on to the handshake, which finds no server.
    ASSERT_EQ(control("up 0"), "OK");
    Stopwatch watch;
    EXPECT_EQ(PL_Init(nullptr), PL_ERR_NOT_REACHABLE);
    EXPECT_LT(watch.elapsedMs(), 2000u) << "waited for a service that runs already";
    ASSERT_EQ(control("up 1"), "OK");
}

} // namespace
