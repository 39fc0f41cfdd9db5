// The reference server as a real service of the prefix's service control manager, reached
// through the real DLL: registered, started, answering, stopped on the stop control, removed.
#include "pl2dll.h"
#include "pl_wire.h"
#include "unique_handle.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring serverPath() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"PLServer.exe";
}

DWORD runServerTool(const std::wstring& arguments) {
    std::wstring command = L"\"" + serverPath() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return GetLastError();
    plwin::UniqueHandle process(info.hProcess), thread(info.hThread);
    DWORD exitCode = 1;
    if (WaitForSingleObject(process.get(), 30000) != WAIT_OBJECT_0) return WAIT_TIMEOUT;
    GetExitCodeProcess(process.get(), &exitCode);
    return exitCode;
}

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

    int version = PL_ERR_NOT_REACHABLE;
    for (int attempt = 0; attempt < 100 && version == PL_ERR_NOT_REACHABLE; ++attempt) {
        version = PL_GetSvrVersion();
        if (version == PL_ERR_NOT_REACHABLE) Sleep(100);
    }
    EXPECT_EQ(version, 3141);
    EXPECT_EQ(PL_Refresh(), 0);

    SERVICE_STATUS status{};
    ASSERT_TRUE(ControlService(service.get(), SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(waitForServiceState(service.get(), SERVICE_STOPPED, 10000),
              static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(PL_GetSvrVersion(), PL_ERR_NOT_REACHABLE) << "a stopped server still looks up";

    service.reset();
    EXPECT_EQ(runServerTool(L"--uninstall"), 0u);
}

} // namespace
