// Loading, unloading and ending a process around the real PL2DLL.dll while it is connected:
// nothing may crash or hang, and the library must not go while its listener still runs.
#include "server_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using pltest::ServerProcess;

namespace {

// Runs the helper in the given mode against the server; its exit code, or -1 for a hang.
long runLifecycle(const ServerProcess& server, const std::wstring& mode) {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    path.resize(path.find_last_of(L'\\') + 1);
    std::wstring command = L"\"" + path + L"dll_lifecycle.exe\" " + mode + L" " + server.pipeName();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return -2;
    plwin::UniqueHandle process(info.hProcess), thread(info.hThread);
    if (WaitForSingleObject(process.get(), 20000) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 99);
        return -1;
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    return static_cast<long>(exitCode);
}

TEST(DllLifecycle, UnloadAndExitNeitherCrashNorHang) {
    ServerProcess server;
    ASSERT_TRUE(server.start(L""));
    for (const wchar_t* mode :
         {L"free-after-uninit", L"exit-connected", L"free-connected", L"relay-blocked"}) {
        SCOPED_TRACE(testing::Message() << "mode " << std::string(mode, mode + wcslen(mode)));
        EXPECT_EQ(runLifecycle(server, mode), 0);
        // Every way out disconnects: by PL_UnInit, or at process detach.
        for (int i = 0; i < 20 && server.control("clients") != "OK"; ++i) Sleep(100);
        EXPECT_EQ(server.control("clients"), "OK");
    }
}

} // namespace
