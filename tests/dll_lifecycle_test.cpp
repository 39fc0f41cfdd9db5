// Loading, unloading and ending a process around the real PL2DLL.dll while it is connected:
// nothing may crash or hang, and the library must not go while its listener still runs.
#include "child_process.h"
#include "machine_settings.h"
#include "pl_wire.h"
#include "server_process.h"
#include "trace_console.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using pltest::ServerProcess;

namespace {

// Runs the helper in the given mode against the server; its exit code, or -1 for a hang.
long runLifecycle(const ServerProcess& server, const std::wstring& mode) {
    return pltest::runSibling(L"dll_lifecycle.exe", mode + L" " + server.pipeName(), 20000);
}

bool serverListsNoClientWithin(const ServerProcess& server, DWORD ms) {
    const ULONGLONG until = GetTickCount64() + ms;
    while (server.clients() != "OK") {
        if (GetTickCount64() >= until) return false;
        Sleep(50);
    }
    return true;
}

// Every way in which an application leaves the library, calls it from its callbacks and relay
// handler, or unloads it in between: nothing crashes or hangs, no call waits beyond its budget,
// and the server lets the client go (by PL_UnInit, or at the process's exit). Each mode's steps
// and checks are in dll_lifecycle.cpp.
TEST(DllLifecycle, UnloadCallbacksAndExitNeitherCrashNorHang) {
    struct Case {
        const wchar_t* mode;
        DWORD maxMs;     // the whole helper process, its start under Wine included
        bool clientGoes; // else a client the server stopped serving stays until its drop rule
    };
    const Case cases[] = {
        {L"free-after-uninit", 5000, true},
        {L"exit-connected", 5000, true},
        {L"free-connected", 5000, true},
        {L"reconnect", 8000, false},
        {L"uninit-in-callback", 5000, true},
        {L"reinit-in-loss-callback", 15000, false},
        {L"free-in-callback", 5000, true},
        {L"relay-handler-reconnects", 8000, true},
        {L"callback-holds-lock", 6000, true},
        {L"free-silent-server", 3000, false},
        {L"exit-silent-server", 3000, false},
        {L"uninit-races-reconnect", 15000, false},
        {L"plugin-address-reuse", 5000, true},
        {L"plugin-goes-when-nothing-can-call-it", 8000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << std::string(c.mode, c.mode + wcslen(c.mode)));
        ServerProcess server;
        ASSERT_TRUE(server.start(L""));
        const ULONGLONG start = GetTickCount64();
        EXPECT_EQ(runLifecycle(server, c.mode), 0);
        EXPECT_LT(GetTickCount64() - start, c.maxMs);
        if (c.clientGoes) {
            EXPECT_TRUE(serverListsNoClientWithin(server, 1000)) << server.clients();
        }
    }
}

// Loading and unloading leaves no handle behind: the helper counts them around 50 cycles of each
// kind, prints the counts and fails when they grew by more than 2.
TEST(DllLifecycle, LoadConnectUnloadCyclesLeaveNoHandles) {
    ServerProcess server;
    ASSERT_TRUE(server.start(L""));
    const std::string output =
        pltest::siblingOutput(L"dll_lifecycle.exe", L"handle-cycles " + server.pipeName(), 120000);
    EXPECT_NE(output.find("result 0\n"), std::string::npos) << output;
    std::printf("%s", output.c_str());
}

// With trace output switched on in the registry, the real library's lines of a connect, a loss
// and a reconnect reach the trace console.
TEST(DllLifecycle, TraceLinesOfConnectLossAndReconnectReachTheConsole) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, plwire::kSettingsKey, 0, nullptr, 0,
                              KEY_ALL_ACCESS | plwin::kMachineSettingsView, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);

    pltest::TraceConsole console;
    ASSERT_TRUE(console.ready());

    {
        ServerProcess server;
        ASSERT_TRUE(server.start(L"--client-trace 1"));
        EXPECT_EQ(runLifecycle(server, L"reconnect"), 0);
    }
    EXPECT_TRUE(console.close());
    RegDeleteValueA(key, "protocol");
    RegCloseKey(key);

    const std::string text = console.contents();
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
