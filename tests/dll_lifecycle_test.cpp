// Loading, unloading and ending a process around the real PL2DLL.dll while it is connected:
// nothing may crash or hang, and the library must not go while its listener still runs.
#include "child_process.h"
#include "machine_settings.h"
#include "pl_wire.h"
#include "server_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using pltest::ServerProcess;

namespace {

// Runs the helper in the given mode against the server; its exit code, or -1 for a hang.
long runLifecycle(const ServerProcess& server, const std::wstring& mode) {
    return pltest::runSibling(L"dll_lifecycle.exe", mode + L" " + server.pipeName(), 20000);
}

TEST(DllLifecycle, UnloadAndExitNeitherCrashNorHang) {
    ServerProcess server;
    ASSERT_TRUE(server.start(L""));
    for (const wchar_t* mode : {L"free-after-uninit", L"exit-connected", L"free-connected",
                                L"relay-blocked", L"plugin", L"plugin-host-holds"}) {
        SCOPED_TRACE(testing::Message() << "mode " << std::string(mode, mode + wcslen(mode)));
        EXPECT_EQ(runLifecycle(server, mode), 0);
        // Every way out disconnects: by PL_UnInit, by the last FreeLibrary, or at process exit.
        for (int i = 0; i < 10 && server.control("clients") != "OK"; ++i) Sleep(100);
        EXPECT_EQ(server.control("clients"), "OK");
    }
}

// With trace output switched on in the registry, the real library's lines of a connect, a loss
// and a reconnect reach the trace console.
TEST(DllLifecycle, TraceLinesOfConnectLossAndReconnectReachTheConsole) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, plwire::kSettingsKey, 0, nullptr, 0,
                              KEY_ALL_ACCESS | plwin::kMachineSettingsView, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring log =
        std::wstring(temp) + L"pl_trace_" + std::to_wstring(GetCurrentProcessId()) + L".log";
    DeleteFileW(log.c_str());
    const pltest::Child console = pltest::startSibling(L"tracecon.exe", L"--log \"" + log + L"\"");
    ASSERT_TRUE(console);
    HWND window = nullptr;
    for (int i = 0; i < 100 && window == nullptr; ++i, Sleep(50))
        window = FindWindowW(nullptr, L"StdOut1");
    ASSERT_NE(window, nullptr);

    {
        ServerProcess server;
        ASSERT_TRUE(server.start(L"--client-trace 1"));
        EXPECT_EQ(runLifecycle(server, L"reconnect"), 0);
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(console.process.get(), 10000), WAIT_OBJECT_0);
    RegDeleteValueA(key, "protocol");
    RegCloseKey(key);

    std::string text;
    {
        plwin::UniqueFile file(CreateFileW(log.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
            text.append(buffer, read);
    }
    DeleteFileW(log.c_str());
    const std::size_t init = text.find("DLL32:init (");
    const std::size_t ended = text.find("DLL:Thread ended \r\n");
    const std::size_t reinit = text.find("DLL32:reinit!!! (");
    EXPECT_NE(init, std::string::npos) << text;
    EXPECT_NE(text.find("PL2DLL.dll)\r\n"), std::string::npos) << text;
    ASSERT_NE(ended, std::string::npos) << text;
    ASSERT_NE(reinit, std::string::npos) << text;
    EXPECT_LT(init, ended);
    EXPECT_LT(ended, reinit);
}

} // namespace
